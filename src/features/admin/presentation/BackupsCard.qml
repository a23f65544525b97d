import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane

// Settings: copies of the whole database to a chosen file, a restore from one, and the
// automatic daily copies kept beside the database.
AppCard {
    id: card
    objectName: "backupsCard"

    BackupsController {
        id: backups
        onSaveDialogRequested: (title, fileName) => {
            saveDialog.title = title
            saveDialog.currentFolder = backups.documentsFolder
            saveDialog.selectedFile = backups.documentsFolder + "/" + fileName
            saveDialog.open()
        }
        onOpenDialogRequested: title => {
            openDialog.title = title
            openDialog.currentFolder = backups.documentsFolder
            openDialog.open()
        }
    }

    AppFileDialog {
        id: saveDialog
        objectName: "backupSaveDialog"
        // Found when the dialog opens, not when it is made: the card may not be in a window yet.
        parentWindow: card.Window.window
        fileMode: FileDialog.SaveFile
        defaultSuffix: "sqlite"
        nameFilters: ["Orvane backups (*.sqlite)"]
        onAccepted: backups.saveTo(selectedFile)
        onRejected: backups.cancelSave()
    }

    AppFileDialog {
        id: openDialog
        objectName: "backupOpenDialog"
        parentWindow: card.Window.window
        fileMode: FileDialog.OpenFile
        nameFilters: ["Orvane backups (*.sqlite)", "All files (*)"]
        onAccepted: backups.restoreFrom(selectedFile)
        onRejected: backups.cancelRestore()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceM

        Text {
            objectName: "backupsTitle"
            Layout.fillWidth: true
            text: "Backups"
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }
        Text {
            Layout.fillWidth: true
            text: "A backup is a copy of everything on this computer: students, question banks and results. "
                  + "Keep one on a flash drive; a restore puts a backup back in place of the current database."
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spaceM
            AppButton {
                objectName: "backUpNowButton"
                iconName: "download"
                text: "Back Up Now\u2026"
                enabled: backups.idle
                onClicked: backups.backUpNow()
            }
            AppButton {
                objectName: "restoreBackupButton"
                kind: "outlined"
                iconName: "replay"
                text: "Restore From Backup\u2026"
                enabled: backups.idle
                onClicked: backups.chooseRestore()
            }
        }

        RowLayout {
            objectName: "backupsProgress"
            Layout.fillWidth: true
            visible: backups.busy
            spacing: Theme.spaceS
            BusyIndicator {
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                running: backups.busy
            }
            Text {
                objectName: "backupsBusyText"
                Layout.fillWidth: true
                text: backups.busyText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: Theme.spaceS
            implicitHeight: 1
            color: Theme.divider
        }

        Text {
            Layout.fillWidth: true
            text: "Automatic Backups"
            color: Theme.text
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "automaticBackupsFolder"
            Layout.fillWidth: true
            text: "One a day when Orvane starts, the newest seven kept, in " + backups.automaticFolder
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLabel
        }
        Text {
            objectName: "noAutomaticBackups"
            Layout.fillWidth: true
            visible: backups.automaticBackups.length === 0
            text: "No automatic backups yet."
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }
        Repeater {
            model: backups.automaticBackups
            delegate: RowLayout {
                id: backup
                required property int index
                required property var modelData
                objectName: "automaticBackup" + backup.index
                Layout.fillWidth: true
                spacing: Theme.spaceM
                IconItem {
                    Layout.preferredWidth: Theme.iconMedium
                    Layout.preferredHeight: Theme.iconMedium
                    name: "file"
                    color: Theme.textSecondary
                }
                Text {
                    objectName: "automaticBackupDate"
                    Layout.fillWidth: true
                    text: backup.modelData.date
                    elide: Text.ElideRight
                    color: Theme.text
                    font.pixelSize: Theme.fontBody
                }
                Text {
                    objectName: "automaticBackupSize"
                    text: backup.modelData.size
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontLabel
                }
            }
        }
    }

    DialogFrame {
        objectName: "restoreConfirmDialog"
        title: "Restore From Backup?"
        closeOnOutsideClick: false
        visible: backups.confirmOpen
        onClosed: backups.cancelRestore()

        Text {
            objectName: "restoreConfirmText"
            Layout.fillWidth: true
            text: backups.confirmText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }

        buttons: [
            AppButton {
                objectName: "restoreCancelButton"
                kind: "text"
                text: "Cancel"
                onClicked: backups.cancelRestore()
            },
            AppButton {
                objectName: "restoreConfirmButton"
                accent: Theme.error
                text: "Restore and Restart"
                onClicked: backups.confirmRestore()
            }
        ]
    }
}
