pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane

// Console tab 0: question-bank files are dropped, browsed or pasted, parsed and staged; the
// selected one is inspected and its metadata corrected; all valid ones import together.
Item {
    id: tab
    objectName: "importTab"

    ImportTabController {
        id: importer
        onSaveDialogRequested: (title, fileName, nameFilter, suffix) => {
            templateDialog.title = title
            templateDialog.nameFilters = [nameFilter]
            templateDialog.defaultSuffix = suffix
            templateDialog.currentFolder = importer.documentsFolder
            templateDialog.selectedFile = importer.documentsFolder + "/" + fileName
            templateDialog.open()
        }
    }

    AppFileDialog {
        id: openDialog
        objectName: "importOpenDialog"
        // Found when the dialog opens: the tab may not be in a window yet when it is made.
        parentWindow: tab.Window.window
        fileMode: FileDialog.OpenFiles
        nameFilters: ["Question banks (*.json *.txt *.csv)"]
        currentFolder: importer.documentsFolder
        onAccepted: importer.stageChosenFiles(selectedFiles)
    }

    // Qt's own dialog, which Linux gets without a desktop file chooser, picks one file only.
    AppFilePicker {
        id: filePicker
        title: "Choose Question Banks"
        folder: importer.documentsFolder
        nameFilters: ["*.json", "*.txt", "*.csv"]
        onFilesChosen: urls => importer.stageChosenFiles(urls)
    }

    AppFileDialog {
        id: templateDialog
        objectName: "templateSaveDialog"
        // Found when the dialog opens: the tab may not be in a window yet when it is made.
        parentWindow: tab.Window.window
        fileMode: FileDialog.SaveFile
        defaultSuffix: "json"
        nameFilters: ["JSON question banks (*.json)"]
        onAccepted: importer.saveTemplateToUrl(selectedFile)
        onRejected: importer.copyTemplate()
    }

    Flickable {
        id: flick
        objectName: "importPage"
        anchors.fill: parent
        contentHeight: page.implicitHeight + 2 * Theme.pagePadding
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: page
            width: Math.min(980, flick.width - 2 * Theme.pagePadding)
            x: (flick.width - width) / 2
            y: Theme.pagePadding
            spacing: Theme.spaceL

            // Header
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spaceM
                ColumnLayout {
                    width: Math.min(page.width, 520)
                    spacing: Theme.spaceXs
                    Text {
                        objectName: "importTitle"
                        Layout.fillWidth: true
                        text: "Import Question Bank (JSON, Text, CSV)"
                        wrapMode: Text.Wrap
                        color: Theme.text
                        font.pixelSize: Theme.fontTitle
                        font.weight: Font.Bold
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Drop .json, .txt or .csv files here or browse from your computer. Auto-detects metadata or lets you assign Subject & Year."
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontBody
                    }
                }
                AppButton {
                    id: templateButton
                    objectName: "templateButton"
                    kind: "outlined"
                    iconName: "download"
                    text: "Sample Template"
                    onClicked: templateMenu.popup(templateButton, 0, templateButton.height)
                    Menu {
                        id: templateMenu
                        objectName: "templateMenu"
                        width: Math.max(templateButton.width, 260)
                        background: Rectangle {
                            radius: Theme.buttonRadius
                            color: Theme.surface
                            border.width: 1
                            border.color: Theme.fieldBorder
                        }
                        Repeater {
                            model: importer.templateChoices
                            delegate: MenuItem {
                                id: templateItem
                                required property int index
                                required property var modelData
                                objectName: "templateChoice" + templateItem.index
                                text: templateItem.modelData.label
                                leftPadding: Theme.spaceM
                                rightPadding: Theme.spaceM
                                font.pixelSize: Theme.fontBody
                                onTriggered: importer.requestTemplate(templateItem.modelData.format)
                            }
                        }
                    }
                }
                AppButton {
                    objectName: "samplesButton"
                    kind: "tonal"
                    iconName: "bolt"
                    text: "Load Junior WAEC Samples"
                    enabled: !importer.busy
                    onClicked: importer.loadSamples()
                }
            }

            // Drop zone
            Rectangle {
                objectName: "dropZone"
                Layout.fillWidth: true
                implicitHeight: dropColumn.implicitHeight + 2 * Theme.spaceXl
                radius: Theme.cardRadius
                color: importer.dragging ? Theme.blueContainer : Theme.surface
                border.width: importer.dragging ? 3 : 1
                border.color: importer.dragging ? Theme.blue : Theme.divider
                Behavior on color { ColorAnimation { duration: 160 } }
                Behavior on border.width { NumberAnimation { duration: 160 } }

                ColumnLayout {
                    id: dropColumn
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.spaceXl
                    spacing: Theme.spaceS
                    IconItem {
                        Layout.alignment: Qt.AlignHCenter
                        width: Theme.iconLarge
                        height: Theme.iconLarge
                        name: "upload"
                        color: importer.dragging ? Theme.blue : Theme.textSecondary
                    }
                    Text {
                        objectName: "dropZoneText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: importer.dragging ? "Release to stage question bank file(s)"
                                                 : "Drag & drop .json, .txt or .csv question bank files here"
                        wrapMode: Text.Wrap
                        color: Theme.text
                        font.pixelSize: Theme.fontSubtitle
                        font.weight: Font.DemiBold
                    }
                    Text {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Supports English 2025, Mathematics 2024, Basic Science, etc. (Max 10 MB, up to 2,000 questions/file)"
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontSmall
                    }
                    Flow {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: Theme.spaceS
                        Layout.maximumWidth: dropColumn.width
                        spacing: Theme.spaceS
                        AppButton {
                            objectName: "browseButton"
                            iconName: "file"
                            text: "Browse File(s)"
                            onClicked: Qt.platform.os === "windows" || Qt.platform.os === "osx" ? openDialog.open()
                                                                                                : filePicker.open()
                        }
                        AppButton {
                            objectName: "pasteButton"
                            kind: "outlined"
                            iconName: "file"
                            text: "Paste Text"
                            onClicked: pasteDialog.open()
                        }
                    }
                }
            }

            // Staged files
            Flow {
                objectName: "stagedChips"
                Layout.fillWidth: true
                visible: importer.files.count > 0
                spacing: Theme.spaceS
                Repeater {
                    model: importer.files
                    delegate: StagedFileChip {
                        id: chip
                        required property int index
                        required property string label
                        required property bool isValid
                        required property string subjectName
                        required property int year
                        objectName: "stagedChip" + chip.index
                        text: chip.label
                        valid: chip.isValid
                        // Tells apart the same file staged twice with different corrections.
                        Accessible.description: chip.subjectName + " " + chip.year
                        selected: chip.index === importer.selectedIndex
                        onClicked: importer.select(chip.index)
                        onRemoveClicked: importer.remove(chip.index)
                    }
                }
            }

            StagedFileDetails {
                Layout.fillWidth: true
                visible: importer.hasSelection
                workspace: importer
            }

            RowLayout {
                Layout.fillWidth: true
                visible: importer.hasSelection
                spacing: Theme.spaceS
                Item { Layout.fillWidth: true }
                AppButton {
                    objectName: "clearStagedButton"
                    kind: "outlined"
                    text: "Clear Staged"
                    onClicked: importer.clear()
                }
                AppButton {
                    objectName: "importButton"
                    iconName: "check"
                    text: importer.importLabel
                    enabled: importer.canImport
                    onClicked: importer.importValid()
                }
            }
        }
    }

    DialogFrame {
        id: pasteDialog
        objectName: "pasteDialog"
        title: "Paste Question Bank (JSON or Plain Text)"
        preferredWidth: 560 + 2 * Theme.spaceXl
        onOpened: pasteArea.text = ""

        ScrollView {
            focus: true // the text box takes the keys when the dialog opens
            Layout.preferredWidth: 560
            Layout.preferredHeight: 320
            Layout.fillWidth: true
            TextArea {
                id: pasteArea
                objectName: "pasteField"
                placeholderText: "Paste a JSON bank (object or array), or questions in the plain-text layout, here..."
                wrapMode: TextEdit.Wrap
                font.family: "monospace"
                font.pixelSize: Theme.fontSmall
                focus: true
                padding: Theme.spaceM
                Accessible.name: "Question bank text"
                // A field's box, so the focus shows as on every other field.
                background: Rectangle {
                    radius: Theme.buttonRadius
                    color: Theme.surface
                    border.width: pasteArea.activeFocus ? Theme.fieldBorderFocusedWidth : 1
                    border.color: pasteArea.activeFocus ? Theme.fieldBorderFocused : Theme.fieldBorder
                    FocusRing { shown: pasteArea.activeFocus; targetRadius: Theme.buttonRadius; inset: true }
                }
                // Tab leaves the box for the buttons instead of typing a tab into the bank.
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
            }
        }

        buttons: [
            AppButton {
                objectName: "pasteCancel"
                kind: "text"
                text: "Cancel"
                onClicked: pasteDialog.close()
            },
            AppButton {
                objectName: "pasteValidate"
                text: "Validate"
                onClicked: {
                    importer.stagePastedText(pasteArea.text)
                    pasteDialog.close()
                }
            }
        ]
    }
}
