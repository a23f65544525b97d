import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Orvane

// "/review/:sessionId": the score, grade and topic breakdown of a submitted paper, every
// question with the chosen and correct options, and the result-slip export.
Item {
    id: screen
    objectName: "reviewScreen"
    property string sessionId

    ReviewScreenController {
        id: review
        sessionId: screen.sessionId
        onSaveDialogRequested: (title, fileName) => {
            saveDialog.title = title
            saveDialog.currentFolder = review.documentsFolder
            saveDialog.selectedFile = review.documentsFolder + "/" + fileName
            saveDialog.open()
        }
    }

    AppFileDialog {
        id: saveDialog
        objectName: "slipSaveDialog"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "pdf"
        nameFilters: ["PDF files (*.pdf)"]
        onAccepted: review.saveSlipTo(selectedFile)
        onRejected: review.cancelSave()
    }

    Rectangle {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 60
        color: Theme.surface
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.divider
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.spaceS
            anchors.rightMargin: Theme.pagePadding
            spacing: Theme.spaceS
            IconButton {
                objectName: "homeButton"
                iconName: "home"
                color: Theme.text
                toolTipText: "Home"
                onClicked: review.goHome()
            }
            Text {
                Layout.fillWidth: true
                text: "Result & Educational Review"
                elide: Text.ElideRight
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
            AppButton {
                objectName: "exportSlipButton"
                visible: review.canExport && screen.width >= 600
                kind: "outlined"
                iconName: "pdf"
                text: review.exporting ? "Exporting..." : "Export PDF Slip"
                enabled: !review.exporting
                onClicked: review.exportSlip()
            }
            IconButton {
                objectName: "exportSlipIconButton"
                visible: review.canExport && screen.width < 600
                iconName: "pdf"
                color: Theme.primary
                toolTipText: "Export PDF Slip"
                enabled: !review.exporting
                onClicked: review.exportSlip()
            }
            AppButton {
                objectName: "practiceAgainButton"
                iconName: "replay"
                text: "Practice Again"
                onClicked: review.practiceAgain()
            }
        }
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "reviewLoading"
            anchors.centerIn: parent
            visible: review.state === ReviewScreenController.Loading
            running: visible
        }

        ColumnLayout {
            objectName: "reviewLoadError"
            anchors.centerIn: parent
            visible: review.state === ReviewScreenController.Failed
            spacing: Theme.spaceM
            IconItem {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                name: "error"
                color: Theme.error
            }
            ReviewText {
                Layout.alignment: Qt.AlignHCenter
                text: "Could not load exam results."
                font.pixelSize: Theme.fontSubtitle
            }
            AppButton {
                objectName: "retryButton"
                Layout.alignment: Qt.AlignHCenter
                text: "Retry"
                onClicked: review.retry()
            }
        }

        ColumnLayout {
            objectName: "reviewNotFound"
            anchors.centerIn: parent
            visible: review.state === ReviewScreenController.NotFound
            spacing: Theme.spaceM
            ReviewText {
                Layout.alignment: Qt.AlignHCenter
                text: "Exam session not found."
                font.pixelSize: Theme.fontSubtitle
            }
            AppButton {
                objectName: "returnHomeButton"
                Layout.alignment: Qt.AlignHCenter
                text: "Return Home"
                onClicked: review.returnHome()
            }
        }

        AppCard {
            objectName: "reviewInProgress"
            anchors.centerIn: parent
            width: Math.min(460, body.width - 2 * Theme.pagePadding)
            visible: review.state === ReviewScreenController.InProgress
            ColumnLayout {
                anchors.fill: parent
                spacing: Theme.spaceM
                IconItem {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    name: "lock-clock"
                    color: Theme.amber
                }
                ReviewText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Exam Still In Progress"
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                }
                ReviewText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "Answers and explanations stay hidden until the session is submitted."
                    color: Theme.textSecondary
                }
                AppButton {
                    objectName: "returnToExamButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Return to Exam"
                    onClicked: review.returnToExam()
                }
            }
        }

        ListView {
            id: questionList
            objectName: "reviewList"
            anchors.fill: parent
            visible: review.state === ReviewScreenController.Completed
            clip: true
            spacing: Theme.spaceM
            topMargin: Theme.pagePadding
            bottomMargin: Theme.pagePadding + 60
            readonly property real columnWidth: Math.min(1020, width - 2 * Theme.pagePadding)
            model: review.questions
            // The header and the cards reach the list and the controller by id. Binding the
            // components to this file ("pragma ComponentBehavior: Bound") stops a ListView header
            // from loading in Qt 6.4, so these two blocks are left out of the unqualified check.
            // qmllint disable unqualified
            header: Column {
                x: (questionList.width - questionList.columnWidth) / 2
                width: questionList.columnWidth
                spacing: Theme.spaceM
                bottomPadding: Theme.spaceM
                ReviewSummaryBanner {
                    width: parent.width
                    controller: review
                }
                ReviewTopicCard {
                    width: parent.width
                    visible: review.topics.length > 0
                    topics: review.topics
                }
                Flow {
                    objectName: "filterRow"
                    width: parent.width
                    spacing: Theme.spaceS
                    ReviewText {
                        height: Theme.chipHeight
                        verticalAlignment: Text.AlignVCenter
                        text: "Filter Questions:"
                        font.weight: Font.DemiBold
                    }
                    Repeater {
                        model: review.filterLabels
                        ChoiceChip {
                            id: filterChip
                            required property string modelData
                            required property int index
                            objectName: "filterChip" + filterChip.index
                            text: filterChip.modelData
                            checked: review.filter === filterChip.index
                            onClicked: review.filter = filterChip.index
                        }
                    }
                }
                AppCard {
                    objectName: "noMatchCard"
                    width: parent.width
                    visible: review.questions.count === 0
                    ReviewText {
                        anchors.fill: parent
                        text: "No questions match this filter."
                        color: Theme.textSecondary
                    }
                }
            }
            delegate: ReviewQuestionCard {
                x: (questionList.width - questionList.columnWidth) / 2
                width: questionList.columnWidth
            }
            // qmllint enable unqualified
        }
    }
}
