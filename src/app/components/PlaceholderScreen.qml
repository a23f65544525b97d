import QtQuick
import QtQuick.Layouts
import Orvane

// Stands in for a screen that is not built yet: its title and a way back.
Item {
    id: screen
    objectName: "placeholderScreen"
    property string title
    property string sessionId

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        Text {
            objectName: "placeholderTitle"
            Layout.alignment: Qt.AlignHCenter
            text: screen.title
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontHeading
            font.weight: Font.Bold
            color: Theme.text
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "This screen is coming in a later update."
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            color: Theme.textSecondary
        }
        AppButton {
            objectName: "backButton"
            Layout.alignment: Qt.AlignHCenter
            kind: "outlined"
            text: "Back"
            onClicked: AppContext.router.back()
        }
    }
}
