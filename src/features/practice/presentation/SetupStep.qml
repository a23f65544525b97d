import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// One numbered step of the practice setup: a round navy badge with the number, the title,
// and the step's content (its children) below.
AppCard {
    id: step
    property int number
    property string title
    default property alias content: body.data

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceL
        RowLayout {
            spacing: Theme.spaceM
            Rectangle {
                implicitWidth: 30
                implicitHeight: 30
                radius: 15
                color: Theme.primary
                Text {
                    anchors.centerIn: parent
                    text: step.number
                    color: Theme.textOnPrimary
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.Bold
                }
            }
            Text {
                objectName: "stepTitle"
                Layout.fillWidth: true
                text: step.title
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: Theme.spaceM
        }
    }
}
