import QtQuick
import QtQuick.Layouts
import Orvane

// Shown instead of the app when the database could not be opened, migrated or seeded.
Rectangle {
    id: view
    objectName: "startupErrorView"
    property string errorText
    // "Restore the backup of {date}" when a backup can replace a damaged file.
    property string restoreText
    signal restoreRequested()

    color: Theme.background

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 640)
        spacing: 16
        Text {
            text: "Orvane cannot start"
            font.pixelSize: Theme.fontHeading
            font.weight: Font.Bold
            color: Theme.error
        }
        Text {
            objectName: "startupErrorText"
            Layout.fillWidth: true
            text: view.errorText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontBody
            color: Theme.text
        }
        RowLayout {
            spacing: 12
            AppButton {
                objectName: "startupRestoreButton"
                visible: view.restoreText !== ""
                text: view.restoreText
                onClicked: view.restoreRequested()
            }
            AppButton {
                objectName: "startupCloseButton"
                kind: view.restoreText !== "" ? "outlined" : "filled"
                text: "Close"
                onClicked: Qt.quit()
            }
        }
    }
}
