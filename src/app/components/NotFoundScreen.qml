import QtQuick
import QtQuick.Layouts
import Orvane

// A location that matches no route; its only control returns home.
Item {
    objectName: "notFoundScreen"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Page not found"
            font.pixelSize: Theme.fontHeading
            font.weight: Font.Bold
            color: Theme.text
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "The page " + AppContext.router.location + " does not exist."
            font.pixelSize: Theme.fontBody
            color: Theme.textSecondary
        }
        AppButton {
            objectName: "homeButton"
            Layout.alignment: Qt.AlignHCenter
            text: "Go to Home"
            onClicked: AppContext.router.go("/")
        }
    }
}
