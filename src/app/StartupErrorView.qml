import QtQuick
import QtQuick.Layouts
import Orvane

// Shown instead of the app when the database could not be opened, migrated or seeded.
Rectangle {
    id: view
    objectName: "startupErrorView"
    property string errorText

    color: Theme.background

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640)
        spacing: 16
        Text {
            text: "Orvane cannot start"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontHeading
            font.weight: Font.Bold
            color: Theme.error
        }
        Text {
            objectName: "startupErrorText"
            Layout.fillWidth: true
            text: view.errorText
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
            color: Theme.text
        }
        AppButton {
            text: "Close"
            onClicked: Qt.quit()
        }
    }
}
