pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane

// Moving results or banks between the lab's computers on a stick: an export button, an
// import button, and the dialogs that pick the files. kind "results" sits in the class
// results tab, "banks" in the Question Banks tab.
Item {
    id: bar
    property string kind: "results"
    readonly property bool banks: kind === "banks"

    implicitHeight: flow.implicitHeight

    PackTransferController {
        id: packs
        onSaveDialogRequested: (title, fileName) => {
            saveDialog.title = title
            saveDialog.currentFolder = packs.documentsFolder
            saveDialog.selectedFile = packs.documentsFolder + "/" + fileName
            saveDialog.open()
        }
        onOpenDialogRequested: title => {
            openDialog.title = title
            openDialog.currentFolder = packs.documentsFolder
            openDialog.open()
        }
        onBankChoiceRequested: bankChoice.open()
    }

    // Which banks go into the pack: every active one to begin with.
    DialogFrame {
        id: bankChoice
        objectName: "bankChoiceDialog"
        title: "Export Banks"
        preferredWidth: 640

        Text {
            Layout.fillWidth: true
            text: "Choose the banks to carry to the other lab computers; their subjects go with them."
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }
        RowLayout {
            spacing: Theme.spaceS
            AppButton {
                objectName: "chooseAllBanksButton"
                kind: "text"
                text: "Select All"
                onClicked: packs.chooseAllBanks(true)
            }
            AppButton {
                objectName: "chooseNoBanksButton"
                kind: "text"
                text: "Clear"
                onClicked: packs.chooseAllBanks(false)
            }
        }
        ScrollView {
            id: choiceScroll
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(choiceFlow.implicitHeight,
                                             (bar.Window.window ? bar.Window.window.height : 600) * 0.45)
            contentWidth: availableWidth
            clip: true
            Flow {
                id: choiceFlow
                width: choiceScroll.availableWidth
                spacing: Theme.spaceS
                Repeater {
                    model: packs.bankChoices
                    FilterChip {
                        id: bankChip
                        required property var modelData
                        required property int index
                        objectName: "bankChoice" + bankChip.index
                        text: bankChip.modelData.label
                        checked: packs.chosenBankIds.indexOf(bankChip.modelData.id) >= 0
                        onClicked: packs.toggleBank(bankChip.modelData.id)
                    }
                }
            }
        }

        buttons: [
            AppButton {
                objectName: "cancelBankChoiceButton"
                kind: "text"
                text: "Cancel"
                onClicked: bankChoice.close()
            },
            AppButton {
                objectName: "exportChosenBanksButton"
                text: packs.chosenBankIds.length === 1 ? "Export 1 Bank\u2026"
                                                       : "Export " + packs.chosenBankIds.length + " Banks\u2026"
                enabled: packs.chosenBankIds.length > 0
                onClicked: {
                    bankChoice.close()
                    packs.exportChosenBanks()
                }
            }
        ]
    }

    AppFileDialog {
        id: saveDialog
        objectName: "packSaveDialog"
        parentWindow: bar.Window.window
        fileMode: FileDialog.SaveFile
        nameFilters: ["Orvane packs (*.orvpack)"]
        defaultSuffix: "orvpack"
        onAccepted: packs.saveTo(selectedFile)
        onRejected: packs.cancelSave()
    }

    AppFileDialog {
        id: openDialog
        objectName: "packOpenDialog"
        parentWindow: bar.Window.window
        fileMode: FileDialog.OpenFile
        nameFilters: ["Orvane packs (*.orvpack)", "All files (*)"]
        onAccepted: packs.importFrom(selectedFile)
        onRejected: packs.cancelImport()
    }

    Flow {
        id: flow
        width: parent.width
        spacing: Theme.spaceS

        // Left out when narrow, so both buttons keep one row.
        Text {
            visible: bar.width >= 760
            height: Theme.buttonMinSize
            verticalAlignment: Text.AlignVCenter
            text: bar.banks ? "Prepare other lab computers:" : "Collect results from other lab computers:"
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLabel
        }
        AppButton {
            objectName: bar.banks ? "exportBanksButton" : "exportResultsPackButton"
            kind: "outlined"
            iconName: "upload"
            text: bar.banks ? "Export Banks\u2026" : "Export Results Pack\u2026"
            enabled: !packs.busy
            onClicked: bar.banks ? packs.chooseBanks() : packs.exportResultsPack()
        }
        AppButton {
            objectName: bar.banks ? "importBankPackButton" : "importResultsPackButton"
            kind: "outlined"
            iconName: "download"
            text: packs.importing ? "Importing\u2026" : bar.banks ? "Import Bank Pack\u2026" : "Import Results Pack\u2026"
            enabled: !packs.busy
            onClicked: packs.importPack()
        }
    }
}
