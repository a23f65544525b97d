pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane

// The Item Analysis of a bank and the answer-key correction, as dialogs over the Question
// Banks tab: openFor(bankId) shows the analysis, changeKey(bankId, number) asks for a new key.
Item {
    id: view
    objectName: "itemAnalysisView"

    signal answerKeyChanged(string bankId, int number)

    function openFor(bankId) { analysis.openFor(bankId) }
    function changeKey(bankId, number) { analysis.requestKeyChange(bankId, number) }

    ItemAnalysisController {
        id: analysis
        onAnswerKeyChanged: (bankId, number) => view.answerKeyChanged(bankId, number)
        onSaveDialogRequested: (title, fileName) => {
            csvDialog.title = title
            csvDialog.currentFolder = analysis.documentsFolder
            csvDialog.selectedFile = analysis.documentsFolder + "/" + fileName
            csvDialog.open()
        }
    }

    AppFileDialog {
        id: csvDialog
        objectName: "itemAnalysisExportDialog"
        parentWindow: view.Window.window
        fileMode: FileDialog.SaveFile
        nameFilters: ["CSV spreadsheets (*.csv)"]
        defaultSuffix: "csv"
        onAccepted: analysis.saveExportTo(selectedFile)
        onRejected: analysis.cancelExport()
    }

    // A small horizontal bar: from the start for a share, from the middle for a coefficient.
    component Meter: RowLayout {
        id: meter
        property string label
        property real value
        property bool centred: false
        property bool shown: true
        property string valueText
        spacing: Theme.spaceS
        Text {
            text: meter.label
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
        }
        Rectangle {
            Layout.preferredWidth: 84
            Layout.preferredHeight: 8
            radius: 4
            // Light, outlined in high contrast: an empty meter must not read as a full one.
            color: Theme.neutralFill
            border.width: Theme.highContrast ? 1 : 0
            border.color: Theme.divider
            Rectangle {
                visible: meter.shown
                height: parent.height
                radius: 4
                readonly property real half: parent.width / 2
                x: meter.centred ? (meter.value < 0 ? half + meter.value * half : half) : 0
                width: meter.centred ? Math.abs(meter.value) * half : Math.max(0, Math.min(1, meter.value)) * parent.width
                color: meter.centred && meter.value < 0 ? Theme.error : Theme.secondary
            }
            Rectangle {
                visible: meter.centred
                x: parent.width / 2
                width: 1
                height: parent.height + 4
                y: -2
                color: Theme.textMuted
            }
        }
        Text {
            objectName: "meterValue"
            Layout.preferredWidth: 34
            text: meter.valueText
            color: Theme.text
            font.pixelSize: Theme.fontSmall
            font.weight: Font.DemiBold
        }
    }

    DialogFrame {
        id: analysisDialog
        objectName: "itemAnalysisDialog"
        title: analysis.title
        preferredWidth: 960
        visible: analysis.open
        onClosed: analysis.close()

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spaceS
            Text {
                objectName: "itemAnalysisSummary"
                Layout.fillWidth: true
                text: analysis.summary
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.fontLabel
            }
            ChoiceChip {
                objectName: "sortByNumber"
                visible: analysis.summary !== ""
                text: "By number"
                checked: !analysis.flagsFirst
                onClicked: analysis.flagsFirst = false
            }
            ChoiceChip {
                objectName: "sortByFlags"
                visible: analysis.summary !== ""
                text: "Flags first"
                checked: analysis.flagsFirst
                onClicked: analysis.flagsFirst = true
            }
        }

        Item {
            Layout.fillWidth: true
            // One sentence needs little room; the table takes what the window allows.
            Layout.preferredHeight: !analysis.loading && analysis.message !== "" ? 96
                : Math.min(460, Math.max(160, (view.Window.window ? view.Window.window.height : 720) - 300))

            BusyIndicator {
                anchors.centerIn: parent
                visible: analysis.loading
                running: visible
            }
            Text {
                objectName: "itemAnalysisMessage"
                anchors.centerIn: parent
                width: parent.width
                visible: !analysis.loading && analysis.message !== ""
                text: analysis.message
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
            }

            ListView {
                id: table
                objectName: "itemAnalysisList"
                anchors.fill: parent
                visible: !analysis.loading && analysis.message === ""
                clip: true
                model: analysis.rows
                ScrollBar.vertical: ScrollBar {}

                delegate: ColumnLayout {
                    id: entry
                    required property int index
                    required property string questionId
                    required property int number
                    required property string heading
                    required property string stem
                    required property string count
                    required property real facility
                    required property string facilityText
                    required property real discrimination
                    required property string discriminationText
                    required property bool hasDiscrimination
                    required property var segments
                    required property string keyText
                    required property var flags
                    objectName: "analysisRow" + entry.index
                    width: ListView.view.width - Theme.spaceM
                    spacing: Theme.spaceXs

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.bottomMargin: Theme.spaceXs
                        visible: entry.index > 0
                        implicitHeight: 1
                        color: Theme.divider
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spaceS
                        Text {
                            objectName: "analysisHeading"
                            text: entry.heading
                            color: Theme.text
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.Bold
                        }
                        Text {
                            objectName: "analysisStem"
                            Layout.fillWidth: true
                            text: entry.stem
                            elide: Text.ElideRight
                            color: Theme.text
                            font.pixelSize: Theme.fontBody
                        }
                        Text {
                            objectName: "analysisCount"
                            text: entry.count
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontSmall
                        }
                        AppButton {
                            objectName: "changeKeyButton"
                            kind: "text"
                            Layout.preferredHeight: 30
                            topPadding: 2
                            bottomPadding: 2
                            font.pixelSize: Theme.fontLabel
                            text: "Change Answer Key\u2026"
                            onClicked: analysis.requestKeyChange(analysis.bankId, entry.number)
                        }
                    }
                    Flow {
                        Layout.fillWidth: true
                        Layout.bottomMargin: Theme.spaceS
                        spacing: Theme.spaceM

                        Meter {
                            objectName: "facilityMeter"
                            height: 26
                            label: "Facility"
                            value: entry.facility
                            valueText: entry.facilityText
                        }
                        Meter {
                            objectName: "discriminationMeter"
                            height: 26
                            label: "Discrimination"
                            centred: true
                            shown: entry.hasDiscrimination
                            value: entry.discrimination
                            valueText: entry.discriminationText
                        }
                        RowLayout {
                            objectName: "optionSpread"
                            height: 26
                            spacing: Theme.spaceS
                            Row {
                                id: spread
                                Layout.preferredWidth: 180
                                Layout.preferredHeight: 18
                                Repeater {
                                    model: entry.segments
                                    delegate: Rectangle {
                                        id: segment
                                        required property var modelData
                                        required property int index
                                        width: segment.modelData.share * spread.width
                                        height: spread.height
                                        color: segment.modelData.isKey ? Theme.secondary
                                             : segment.modelData.letter === "-" ? Theme.subtle
                                             // Light greys, dark and pale in turn: the letter on each reads at 7:1.
                                             : ["#9AA8BC", "#D4DCE6", "#A3B1C4", "#E2E8F0", "#BAC6D5"][segment.index % 5]
                                        border.width: segment.modelData.isKey ? 1.5 : 0
                                        border.color: Theme.text
                                        Text {
                                            anchors.centerIn: parent
                                            visible: parent.width >= 14
                                            text: segment.modelData.letter
                                            color: segment.modelData.isKey ? Theme.textOnPrimary : Theme.text
                                            font.pixelSize: Theme.fontCaption
                                            font.weight: Font.DemiBold
                                        }
                                    }
                                }
                            }
                            Text {
                                objectName: "analysisKey"
                                text: entry.keyText
                                color: Theme.secondary
                                font.pixelSize: Theme.fontSmall
                                font.weight: Font.DemiBold
                            }
                        }
                        Repeater {
                            model: entry.flags
                            delegate: Pill {
                                required property var modelData
                                objectName: "flagPill"
                                text: modelData.text
                                color: modelData.tone === "error" ? Theme.errorContainer
                                     : modelData.tone === "amber" ? Theme.amberContainer : Theme.blueContainer
                                textColor: modelData.tone === "error" ? Theme.error
                                         : modelData.tone === "amber" ? Theme.amber : Theme.blue
                            }
                        }
                    }
                }
            }
        }

        buttons: [
            AppButton {
                objectName: "itemAnalysisExportButton"
                kind: "outlined"
                iconName: "download"
                visible: analysis.summary !== ""
                enabled: !analysis.exporting
                text: analysis.exporting ? "Exporting..." : "Export CSV"
                onClicked: analysis.exportCsv()
            },
            AppButton {
                objectName: "itemAnalysisCloseButton"
                kind: "text"
                text: "Close"
                onClicked: analysis.close()
            }
        ]
    }

    DialogFrame {
        objectName: "answerKeyDialog"
        title: analysis.keyDialogTitle
        preferredWidth: 520
        visible: analysis.keyDialogOpen
        closeOnOutsideClick: !analysis.keyBusy
        onClosed: analysis.cancelKeyChange()

        Text {
            objectName: "answerKeyText"
            Layout.fillWidth: true
            text: analysis.keyDialogText
            wrapMode: Text.Wrap
            maximumLineCount: 6
            elide: Text.ElideRight
            color: Theme.text
            font.pixelSize: Theme.fontBody
        }
        Flow {
            Layout.fillWidth: true
            spacing: Theme.spaceS
            Repeater {
                model: analysis.keyChoices
                delegate: ChoiceChip {
                    required property string modelData
                    objectName: "keyChoice_" + modelData
                    text: modelData
                    checked: analysis.chosenLetter === modelData
                    onClicked: analysis.chooseLetter(modelData)
                }
            }
        }
        Text {
            objectName: "answerKeyConfirmText"
            Layout.fillWidth: true
            text: analysis.keyConfirmText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLabel
        }

        buttons: [
            AppButton {
                objectName: "answerKeyCancel"
                kind: "text"
                text: "Cancel"
                enabled: !analysis.keyBusy
                onClicked: analysis.cancelKeyChange()
            },
            AppButton {
                objectName: "answerKeyConfirm"
                accent: Theme.tertiary
                text: analysis.keyBusy ? "Re-scoring..." : "Change Key"
                enabled: analysis.chosenLetter !== "" && !analysis.keyBusy
                onClicked: analysis.confirmKeyChange()
            }
        ]
    }
}
