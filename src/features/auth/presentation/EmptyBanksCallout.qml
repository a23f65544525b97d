import QtQuick
import QtQuick.Layouts
import Orvane

// The amber first-time-setup panel, shown while no questions are imported. inRow lays the
// text and the button side by side; otherwise the button spans the width under the text.
// activated() is the button's action, wired by the owner.
Rectangle {
    id: callout
    objectName: "setupCallout"
    property bool inRow: true
    signal activated()

    color: Theme.amberContainer
    border.width: 1
    border.color: Theme.amberBorder
    radius: Theme.cardRadius
    implicitHeight: grid.implicitHeight + 2 * Theme.cardPadding

    GridLayout {
        id: grid
        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        columns: callout.inRow ? 2 : 1
        columnSpacing: Theme.spaceXl
        rowSpacing: Theme.spaceL

        RowLayout {
            Layout.fillWidth: true
            spacing: 14
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 40
                implicitHeight: 40
                radius: 10
                color: "#FDE68A"
                IconItem {
                    anchors.centerIn: parent
                    width: 22
                    height: 22
                    name: "warning"
                    color: Theme.amber
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4
                Text {
                    objectName: "setupCalloutHeading"
                    Layout.fillWidth: true
                    text: "First-Time School Setup Required"
                    wrapMode: Text.Wrap
                    color: Theme.amberText
                    font.pixelSize: Theme.fontSubtitle
                    font.weight: Font.Bold
                }
                Text {
                    objectName: "setupCalloutText"
                    Layout.fillWidth: true
                    text: "No question banks are imported yet. Open Admin Setup to drop in subject JSON files or load the built-in Junior WAEC sample pack (English, Mathematics & Basic Science)."
                    wrapMode: Text.Wrap
                    color: Theme.amberText
                    font.pixelSize: Theme.fontBody
                    lineHeight: 1.2
                }
            }
        }

        AppButton {
            objectName: "setupCalloutButton"
            Layout.fillWidth: !callout.inRow
            Layout.alignment: Qt.AlignVCenter
            text: "Go to Admin Setup"
            iconName: "settings"
            accent: Theme.amber
            onClicked: callout.activated()
        }
    }
}
