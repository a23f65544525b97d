import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane

// The console's class results: filters, headline figures, one card per completed paper,
// and the CSV and PDF exports of the filtered list.
Item {
    id: tab
    objectName: "resultsTab"

    ResultsTabController {
        id: results
        onSaveDialogRequested: (title, fileName, extension) => {
            saveDialog.title = title
            saveDialog.nameFilters = [(extension === "pdf" ? "PDF results sheets" : "CSV spreadsheets")
                                      + " (*." + extension + ")"]
            saveDialog.defaultSuffix = extension
            saveDialog.currentFolder = results.documentsFolder
            saveDialog.selectedFile = results.documentsFolder + "/" + fileName
            saveDialog.open()
        }
    }

    AppFileDialog {
        id: saveDialog
        objectName: "resultsSaveDialog"
        // Found when the dialog opens: the tab may not be in a window yet when it is made.
        parentWindow: tab.Window.window
        fileMode: FileDialog.SaveFile
        onAccepted: results.saveTo(selectedFile)
        onRejected: results.cancelSave()
    }

    BusyIndicator {
        objectName: "resultsLoading"
        anchors.centerIn: parent
        visible: results.loading
        running: visible
    }

    Text {
        objectName: "resultsLoadError"
        anchors.centerIn: parent
        visible: results.loadFailed
        text: "Could not load completed CBT results."
        color: Theme.error
        font.pixelSize: Theme.fontSubtitle
    }

    // The heading, exports and filters stay in view while the cards scroll.
    Column {
        id: top
        anchors.top: parent.top
        anchors.topMargin: Theme.pagePadding
        x: (parent.width - width) / 2
        width: Math.min(1020, parent.width - 2 * Theme.pagePadding)
        visible: !results.loading && !results.loadFailed
        spacing: Theme.spaceM

        RowLayout {
            width: parent.width
            spacing: Theme.spaceM
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.spaceXs
                Text {
                    objectName: "resultsHeading"
                    Layout.fillWidth: true
                    text: results.heading
                    wrapMode: Text.Wrap
                    color: Theme.text
                    font.pixelSize: Theme.fontHeadline
                    font.weight: Font.Bold
                }
                Text {
                    Layout.fillWidth: true
                    text: "Filter completed mock exams and export CSV spreadsheets or printable PDF sheets."
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontBody
                }
            }
            AppButton {
                objectName: "exportCsvButton"
                kind: "outlined"
                iconName: "download"
                text: "Export CSV"
                enabled: results.canExport
                onClicked: results.exportCsv()
            }
            AppButton {
                objectName: "exportPdfButton"
                iconName: "pdf"
                text: results.exporting ? "Exporting..." : "Export PDF Sheet"
                enabled: results.canExport
                onClicked: results.exportPdf()
            }
        }

        PackTransferBar {
            objectName: "resultsPackBar"
            width: parent.width
            kind: "results"
        }

        AppCard {
            width: parent.width
            GridLayout {
                anchors.fill: parent
                columns: width >= 760 ? 4 : 2
                columnSpacing: Theme.spaceM
                rowSpacing: Theme.spaceM
                AuthClassLevelBox {
                    objectName: "levelFilter"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Exam Level"
                    box.textRole: "text"
                    box.valueRole: "value"
                    model: results.levelChoices
                    currentIndex: Math.max(0, box.indexOfValue(results.levelFilter))
                    onActivated: index => results.levelFilter = box.valueAt(index)
                }
                AuthClassLevelBox {
                    objectName: "classFilter"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Class"
                    box.textRole: "text"
                    box.valueRole: "value"
                    model: results.classChoices
                    currentIndex: Math.max(0, box.indexOfValue(results.classFilter))
                    onActivated: index => results.classFilter = box.valueAt(index)
                }
                AuthClassLevelBox {
                    objectName: "subjectFilter"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Subject"
                    box.textRole: "text"
                    box.valueRole: "value"
                    model: results.subjectChoices
                    currentIndex: Math.max(0, box.indexOfValue(results.subjectFilter))
                    onActivated: index => results.subjectFilter = box.valueAt(index)
                }
                AppTextField {
                    objectName: "resultsSearchField"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Search Candidate"
                    placeholderText: "Name or username..."
                    onTextChanged: results.searchText = text
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "resultsList"
        anchors.top: top.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !results.loading && !results.loadFailed
        clip: true
        spacing: Theme.spaceS
        topMargin: Theme.spaceM
        bottomMargin: Theme.pagePadding + 60
        readonly property real columnWidth: Math.min(1020, width - 2 * Theme.pagePadding)
        // Whether the teacher has scrolled the list away from its top; read when a drag or
        // flick ends, because the view's own start flags go stale while the header resizes.
        property bool scrolledDown: false
        onMovementEnded: scrolledDown = !atYBeginning
        model: results.rows

        // The header and the cards reach the list and the controller by id. The usual cure,
        // "pragma ComponentBehavior: Bound", stops a ListView header from loading in Qt 6.4,
        // so these two blocks are left out of qmllint's unqualified-access check.
        // qmllint disable unqualified
        header: Column {
            x: (list.width - list.columnWidth) / 2
            width: list.columnWidth
            spacing: Theme.spaceM
            bottomPadding: Theme.spaceS
            // ListView keeps its content position when the header changes height: a header
            // that grows (the tiles wrap to two rows when the window narrows) would slide its
            // top under the filters, one that shrinks would leave a gap. Back to the top then,
            // unless the teacher has scrolled down.
            // (qmllint 6.4 takes Qt.callLater for a property rather than a method.)
            onHeightChanged: if (!list.scrolledDown) Qt.callLater(() => list.positionViewAtBeginning()) // qmllint disable type

            GridLayout {
                width: parent.width
                columns: width >= 760 ? 4 : 2
                columnSpacing: Theme.spaceM
                rowSpacing: Theme.spaceM
                Repeater {
                    model: results.tiles
                    AppCard {
                        id: tile
                        required property int index
                        required property var modelData
                        objectName: "resultsTile" + tile.index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        property string value: tile.modelData.value
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: Theme.spaceXs
                            Text {
                                text: tile.modelData.title
                                color: Theme.textSecondary
                                font.pixelSize: Theme.fontLabel
                            }
                            Text {
                                text: tile.modelData.value
                                color: Theme.primary
                                font.pixelSize: Theme.fontHeadline
                                font.weight: Font.Bold
                            }
                        }
                    }
                }
            }

            AppCard {
                objectName: "resultsEmptyCard"
                width: parent.width
                visible: results.rows.count === 0
                Text {
                    anchors.fill: parent
                    text: "No completed exam sessions match the current filters yet."
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontBody
                }
            }
        }

        delegate: AppCard {
            id: resultCard
            required property string sessionId
            required property string gradeCode
            required property color gradeColor
            required property color gradeBackground
            required property string title
            required property string line
            objectName: "resultCard"
            x: (list.width - list.columnWidth) / 2
            width: list.columnWidth
            padding: Theme.spaceM
            RowLayout {
                anchors.fill: parent
                spacing: Theme.spaceM
                Rectangle {
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                    radius: 10
                    color: resultCard.gradeBackground
                    Text {
                        anchors.centerIn: parent
                        text: resultCard.gradeCode
                        color: Theme.readable(resultCard.gradeColor, resultCard.gradeBackground)
                        font.pixelSize: Theme.fontSubtitle
                        font.weight: Font.Bold
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: resultCard.title
                        elide: Text.ElideRight
                        color: Theme.text
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.DemiBold
                    }
                    Text {
                        Layout.fillWidth: true
                        text: resultCard.line
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontLabel
                    }
                }
                AppButton {
                    objectName: "inspectButton"
                    kind: "tonal"
                    text: "Inspect"
                    onClicked: results.inspect(resultCard.sessionId)
                }
            }
        }
        // qmllint enable unqualified
    }
}
