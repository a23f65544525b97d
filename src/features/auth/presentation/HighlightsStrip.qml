import QtQuick
import QtQuick.Layouts
import Orvane

// The informational strip under the cards: icon, bold title and one line per item, in as
// many columns as the controller allows.
AppCard {
    id: strip
    objectName: "highlightsStrip"
    required property var items
    required property int columns

    padding: Theme.spaceXl

    GridLayout {
        anchors.fill: parent
        columns: strip.columns
        columnSpacing: Theme.spaceXl
        rowSpacing: Theme.spaceL

        Repeater {
            model: strip.items
            RowLayout {
                id: item
                required property var modelData
                required property int index
                objectName: "highlight_" + item.index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: Theme.spaceM

                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 10
                    color: Theme.primaryContainer
                    IconItem {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        name: item.modelData.icon
                        color: Theme.primary
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "highlightTitle_" + item.index
                        Layout.fillWidth: true
                        text: item.modelData.title
                        wrapMode: Text.Wrap
                        color: Theme.text
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.Bold
                    }
                    Text {
                        Layout.fillWidth: true
                        text: item.modelData.line
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontLabel
                    }
                }
            }
        }
    }
}
