pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane

// Console tab 1: every imported bank, archived ones too, with inspect, archive or delete,
// and restore.
Item {
    id: tab
    objectName: "banksTab"

    BanksTabController {
        id: banks
        onSaveDialogRequested: (title, fileName, nameFilter, suffix) => {
            exportDialog.title = title
            exportDialog.nameFilters = [nameFilter]
            exportDialog.defaultSuffix = suffix
            exportDialog.currentFolder = banks.documentsFolder
            exportDialog.selectedFile = banks.documentsFolder + "/" + fileName
            exportDialog.open()
        }
    }

    AppFileDialog {
        id: exportDialog
        objectName: "bankExportDialog"
        // Found when the dialog opens: the tab may not be in a window yet when it is made.
        parentWindow: tab.Window.window
        fileMode: FileDialog.SaveFile
        onAccepted: banks.saveExportTo(selectedFile)
        onRejected: banks.cancelExport()
    }

    // Item statistics and answer-key correction, over the inspect dialog.
    ItemAnalysisView {
        id: analysisView
        onAnswerKeyChanged: banks.refreshInspect()
    }

    BusyIndicator {
        objectName: "banksLoading"
        anchors.centerIn: parent
        visible: banks.loading
        running: visible
    }

    Text {
        objectName: "banksMessage"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, tab.width - 2 * Theme.pagePadding)
        visible: banks.errorText !== "" || banks.empty
        text: banks.errorText !== "" ? banks.errorText
            : "No question banks imported yet. Use the Import JSON tab to add past questions or load Junior WAEC samples."
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        color: banks.errorText !== "" ? Theme.error : Theme.textSecondary
        font.pixelSize: Theme.fontBody
    }

    // Shown even without banks: a new lab computer starts from a bank pack.
    PackTransferBar {
        id: packBar
        objectName: "banksPackBar"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.pagePadding
        kind: "banks"
    }

    ListView {
        id: list
        objectName: "bankList"
        anchors.top: packBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.pagePadding
        visible: !banks.loading && banks.errorText === "" && !banks.empty
        model: banks.banks
        currentIndex: -1
        spacing: Theme.spaceM
        clip: true
        cacheBuffer: 2000
        ScrollBar.vertical: ScrollBar {}

        // Back to the card acted on once a dialog has closed.
        function refocus() {
            if (currentItem)
                currentItem.forceActiveFocus()
        }

        delegate: AppCard {
            id: card
            required property int index
            required property string bankId
            required property string badge
            required property string title
            required property string subtitle
            required property bool archived
            objectName: "bankCard" + card.index
            width: ListView.view.width
            padding: Theme.spaceL
            borderColor: activeFocus ? Theme.fieldBorderFocused : Theme.divider

            // The card acted on becomes the current one, so it keeps the focus while the
            // list updates around it.
            function select() {
                ListView.view.currentIndex = card.index
            }

            RowLayout {
                anchors.fill: parent
                spacing: Theme.spaceL

                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 22
                    color: card.archived ? Theme.neutralFill : Theme.blueContainer
                    Text {
                        objectName: "bankBadge"
                        anchors.centerIn: parent
                        text: card.badge
                        color: card.archived ? Theme.textSecondary : Theme.blue
                        font.pixelSize: Theme.fontSubtitle
                        font.weight: Font.Bold
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spaceXs
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spaceS
                        Text {
                            objectName: "bankTitle"
                            // Its whole width when it fits, elided only when it does not.
                            Layout.fillWidth: true
                            Layout.maximumWidth: Math.ceil(implicitWidth)
                            text: card.title
                            elide: Text.ElideRight
                            color: Theme.text
                            font.pixelSize: Theme.fontSubtitle
                            font.weight: Font.Bold
                        }
                        Pill {
                            objectName: "archivedPill"
                            visible: card.archived
                            text: "Archived"
                            color: Theme.amberContainer
                            textColor: Theme.amber
                        }
                        Item { Layout.fillWidth: true }
                    }
                    Text {
                        objectName: "bankSubtitle"
                        Layout.fillWidth: true
                        text: card.subtitle
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontLabel
                    }
                }

                AppButton {
                    objectName: "inspectButton"
                    kind: "outlined"
                    iconName: "eye"
                    text: "Inspect"
                    onClicked: {
                        card.select()
                        banks.inspect(card.bankId)
                    }
                }
                AppButton {
                    objectName: "restoreButton"
                    visible: card.archived
                    kind: "tonal"
                    iconName: "replay"
                    text: "Restore"
                    onClicked: {
                        card.select()
                        banks.restore(card.bankId)
                    }
                }
                IconButton {
                    objectName: "deleteButton"
                    visible: !card.archived
                    iconName: "trash"
                    color: Theme.error
                    toolTipText: "Delete or Archive Bank"
                    onClicked: {
                        card.select()
                        banks.requestDelete(card.bankId)
                    }
                }
            }
        }
    }

    DialogFrame {
        objectName: "inspectDialog"
        title: banks.inspectTitle
        preferredWidth: 640 + 2 * Theme.spaceXl
        visible: banks.inspectOpen
        onClosed: {
            banks.closeInspect()
            list.refocus()
        }

        ListView {
            objectName: "inspectList"
            Layout.preferredWidth: 640
            Layout.preferredHeight: 460
            Layout.fillWidth: true
            clip: true
            model: banks.inspectQuestions
            ScrollBar.vertical: ScrollBar {}
            delegate: ColumnLayout {
                id: entry
                required property int index
                required property var modelData
                objectName: "inspectEntry" + entry.index
                width: ListView.view.width
                spacing: Theme.spaceXs
                Rectangle {
                    Layout.fillWidth: true
                    Layout.bottomMargin: Theme.spaceS
                    visible: entry.index > 0
                    implicitHeight: 1
                    color: Theme.divider
                }
                Text {
                    objectName: "inspectHeading"
                    Layout.fillWidth: true
                    text: entry.modelData.heading
                    wrapMode: Text.Wrap
                    color: Theme.text
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "inspectAnswer"
                    Layout.fillWidth: true
                    text: entry.modelData.answer
                    wrapMode: Text.Wrap
                    color: Theme.secondary
                    font.pixelSize: Theme.fontLabel
                }
                AppButton {
                    objectName: "inspectChangeKeyButton"
                    kind: "text"
                    leftPadding: 0
                    Layout.preferredHeight: 30
                    topPadding: 2
                    bottomPadding: 2
                    font.pixelSize: Theme.fontLabel
                    text: "Change Answer Key\u2026"
                    onClicked: analysisView.changeKey(banks.inspectBankId, entry.index + 1)
                }
                Text {
                    objectName: "inspectExplanation"
                    Layout.fillWidth: true
                    Layout.bottomMargin: Theme.spaceS
                    visible: entry.modelData.explanation !== ""
                    text: entry.modelData.explanation
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontLabel
                }
            }
        }

        buttons: [
            AppButton {
                id: exportButton
                objectName: "inspectExportButton"
                kind: "outlined"
                iconName: "download"
                text: banks.exporting ? "Exporting..." : "Export\u2026"
                enabled: !banks.exporting
                onClicked: exportMenu.popup(exportButton, 0, exportButton.height)
                Menu {
                    id: exportMenu
                    objectName: "exportMenu"
                    width: Math.max(exportButton.width, 220)
                    background: Rectangle {
                        radius: Theme.buttonRadius
                        color: Theme.surface
                        border.width: 1
                        border.color: Theme.fieldBorder
                    }
                    Repeater {
                        model: banks.exportChoices
                        delegate: MenuItem {
                            id: exportItem
                            required property int index
                            required property var modelData
                            objectName: "exportChoice" + exportItem.index
                            text: exportItem.modelData.label
                            leftPadding: Theme.spaceM
                            rightPadding: Theme.spaceM
                            font.pixelSize: Theme.fontBody
                            onTriggered: banks.exportInspected(exportItem.modelData.format)
                        }
                    }
                }
            },
            AppButton {
                objectName: "inspectAnalysisButton"
                kind: "outlined"
                iconName: "search"
                text: "Item Analysis"
                onClicked: analysisView.openFor(banks.inspectBankId)
            },
            AppButton {
                objectName: "inspectCloseButton"
                kind: "text"
                text: "Close"
                onClicked: banks.closeInspect()
            }
        ]
    }

    DialogFrame {
        objectName: "bankConfirmDialog"
        title: banks.confirmTitle
        visible: banks.confirmOpen
        onClosed: {
            banks.cancelConfirm()
            list.refocus()
        }

        Text {
            objectName: "bankConfirmText"
            Layout.fillWidth: true
            text: banks.confirmText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }

        buttons: [
            AppButton {
                objectName: "bankConfirmCancel"
                kind: "text"
                text: "Cancel"
                onClicked: banks.cancelConfirm()
            },
            AppButton {
                objectName: "bankConfirmButton"
                accent: banks.confirmArchives ? Theme.tertiary : Theme.error
                text: banks.confirmButton
                onClicked: banks.confirm()
            }
        ]
    }
}
