import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane

// Settings: the school's name, motto and logo as every screen and document shows them, and
// the look a new paper starts with.
AppCard {
    id: card
    objectName: "brandingCard"
    required property SettingsController settings

    Connections {
        target: card.settings
        function onLogoDialogRequested() {
            logoDialog.currentFolder = card.settings.documentsFolder
            logoDialog.open()
        }
    }

    AppFileDialog {
        id: logoDialog
        objectName: "logoOpenDialog"
        title: "Choose the school logo"
        parentWindow: card.Window.window
        fileMode: FileDialog.OpenFile
        nameFilters: ["Images (*.png *.jpg *.jpeg)"]
        onAccepted: card.settings.uploadLogoFrom(selectedFile)
        onRejected: card.settings.cancelUpload()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceM

        Text {
            Layout.fillWidth: true
            text: "School Branding & Exam Defaults"
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spaceM
            SchoolLogoWidget {
                objectName: "brandingLogo"
                size: 56
                logoBytes: card.settings.logoBytes
            }
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spaceS
                AppButton {
                    objectName: "uploadLogoButton"
                    kind: "outlined"
                    iconName: "image"
                    text: card.settings.uploading ? "Uploading..." : "Upload Logo (PNG/JPG)"
                    enabled: !card.settings.uploading
                    onClicked: card.settings.uploadLogo()
                }
                AppButton {
                    objectName: "removeLogoButton"
                    visible: card.settings.hasLogo
                    kind: "text"
                    accent: Theme.error
                    iconName: "trash"
                    text: "Remove Logo"
                    onClicked: card.settings.removeLogo()
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Shown on Home, Exam header, Result Review, and printable PDF Result Sheets (max 1 MB)."
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLabel
        }

        AppTextField {
            objectName: "schoolNameField"
            Layout.fillWidth: true
            label: "School / CBT Centre Name"
            text: card.settings.schoolName
            maximumLength: 120
            onEdited: card.settings.schoolName = text
        }
        AppTextField {
            objectName: "schoolMottoField"
            Layout.fillWidth: true
            label: "School Motto / Address (Optional)"
            placeholderText: "e.g. Excellence & Integrity \u2022 Ikeja, Lagos"
            text: card.settings.schoolMotto
            maximumLength: 160
            onEdited: card.settings.schoolMotto = text
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            Text {
                Layout.fillWidth: true
                text: "Default CBT Interface Look"
                color: Theme.text
                font.pixelSize: Theme.fontLabel
                font.weight: Font.DemiBold
            }
            AppComboBox {
                objectName: "defaultLookBox"
                Layout.fillWidth: true
                Layout.maximumWidth: 320
                model: card.settings.lookLabels
                currentIndex: card.settings.lookIndex
                Accessible.name: "Default CBT Interface Look"
                onActivated: index => card.settings.chooseLook(index)
            }
        }

        AppButton {
            objectName: "saveBrandingButton"
            text: "Save Branding"
            onClicked: card.settings.saveBranding()
        }
    }
}
