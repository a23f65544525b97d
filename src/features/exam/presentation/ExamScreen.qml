import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// "/exam/:sessionId": the CBT terminal where a paper is sat, driven by mouse or keyboard.
Item {
    id: screen
    objectName: "examScreen"
    property string sessionId

    ExamControllerHandle {
        id: handle
        sessionId: screen.sessionId
    }
    readonly property ExamController exam: handle.controller
    readonly property bool ready: exam !== null && !exam.loading && exam.loadError === "" && exam.hasState
                                  && !exam.isNotFound && exam.questionCount > 0
    readonly property var lookPalette: exam ? exam.palette : ({})

    // Screen-local flags.
    property bool showShortcuts: true
    property bool instructionsShown: true

    // The app's notice bar sits this far up, above the footer's buttons.
    property real noticeClearance: ready ? footer.height : 0

    // Each question opens at its top, not at the scroll position of the one before.
    readonly property int shownIndex: exam ? exam.currentIndex : -1
    onShownIndexChanged: {
        flick.cancelFlick()
        flick.contentY = 0
    }

    ExamScreenController {
        id: examUi
        controller: screen.exam
        windowWidth: screen.width
        onSubmitDialogRequested: submitDialog.open()
        onLeaveConfirmationRequested: leaveDialog.open()
        onFocusRequested: screen.focusExam()
    }

    // Screen readers hear each time warning: this alert's name is the latest one.
    Item {
        objectName: "timeAnnouncement"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: examUi.announcement
    }

    function focusExam() {
        if (ready) focusNode.forceActiveFocus()
    }
    onReadyChanged: () => Qt.callLater(screen.focusExam)

    // Back navigation (the Back key or the mouse's back button) runs the exit procedure.
    Keys.onBackPressed: event => {
        event.accepted = true
        examUi.requestExit()
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: examUi.requestExit()
    }

    Rectangle {
        anchors.fill: parent
        color: "#EEF2F7"
    }

    // Loading.
    BusyIndicator {
        objectName: "examLoading"
        anchors.centerIn: parent
        running: visible
        visible: screen.exam !== null && screen.exam.loading
    }

    // Load error and missing or empty paper.
    ColumnLayout {
        id: problemPage
        objectName: "examProblemPage"
        readonly property bool failed: screen.exam !== null && !screen.exam.loading && screen.exam.loadError !== ""
        visible: screen.exam !== null && !screen.exam.loading && !screen.ready
        anchors.fill: parent
        spacing: 0
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 60
            color: Theme.surface
            Text {
                anchors.verticalCenter: parent.verticalCenter
                x: Theme.pagePadding
                text: "CBT Exam"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(420, parent.width - 2 * Theme.pagePadding)
                spacing: Theme.spaceL
                IconItem {
                    Layout.alignment: Qt.AlignHCenter
                    visible: problemPage.failed
                    name: "error"
                    color: Theme.error
                    Layout.preferredWidth: 48
                    Layout.preferredHeight: 48
                }
                Text {
                    objectName: "examProblemText"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: problemPage.failed ? "Could not open this CBT session." : "Exam session not found or empty."
                    color: Theme.text
                    font.pixelSize: Theme.fontSubtitle
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: Theme.spaceM
                    AppButton {
                        objectName: "returnHomeButton"
                        kind: "outlined"
                        text: "Return Home"
                        onClicked: examUi.goHome(problemPage.failed ? examUi.homeLocation : "/")
                    }
                    AppButton {
                        objectName: "retryButton"
                        visible: problemPage.failed
                        text: "Retry"
                        onClicked: examUi.retry()
                    }
                }
            }
        }
    }

    // The exam view; it is the exam's focus node, so keys from any control inside reach it.
    Item {
        id: focusNode
        objectName: "ExamShortcutFocus"
        anchors.fill: parent
        visible: screen.ready
        focus: true
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Back) {
                event.accepted = false
                return
            }
            event.accepted = examUi.handleKey(event.key, event.modifiers, event.isAutoRepeat)
        }

        ExamHeader {
            id: header
            anchors.left: parent.left
            anchors.right: parent.right
            exam: screen.exam
            ui: examUi
            onCalculatorClicked: calculatorDialog.open()
            onKeyboardClicked: screen.showShortcuts = !screen.showShortcuts
        }

        Item {
            id: body
            anchors.top: header.bottom
            anchors.bottom: footer.top
            anchors.left: parent.left
            anchors.right: parent.right

            Flickable {
                id: flick
                objectName: "questionScroll"
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: sidePanel.visible ? sidePanel.left : parent.right
                contentHeight: column.implicitHeight + 2 * Theme.spaceL
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: column
                    width: Math.min(820, flick.width - 2 * Theme.spaceL)
                    x: (flick.width - width) / 2
                    y: Theme.spaceL
                    spacing: Theme.spaceM

                    Rectangle {
                        objectName: "saveWarningBanner"
                        Layout.fillWidth: true
                        visible: screen.exam !== null && screen.exam.saveWarning !== ""
                        implicitHeight: warningRow.implicitHeight + 2 * Theme.spaceM
                        radius: 10
                        color: Theme.amberContainer
                        border.color: Theme.amberBorder
                        RowLayout {
                            id: warningRow
                            anchors.fill: parent
                            anchors.margins: Theme.spaceM
                            spacing: Theme.spaceS
                            IconItem {
                                name: "warning"
                                color: Theme.amber
                                Layout.preferredWidth: Theme.iconMedium
                                Layout.preferredHeight: Theme.iconMedium
                            }
                            Text {
                                objectName: "saveWarningText"
                                Layout.fillWidth: true
                                text: screen.exam ? screen.exam.saveWarning : ""
                                wrapMode: Text.Wrap
                                color: Theme.amberText
                                font.pixelSize: Theme.fontBody
                            }
                        }
                    }

                    Rectangle {
                        objectName: "instructionsBanner"
                        Layout.fillWidth: true
                        visible: screen.instructionsShown && screen.exam !== null
                                 && screen.exam.instructions.trim() !== ""
                        implicitHeight: instructionsRow.implicitHeight + 2 * Theme.spaceS
                        radius: 10
                        color: screen.lookPalette.tint
                        border.color: Theme.divider
                        RowLayout {
                            id: instructionsRow
                            anchors.fill: parent
                            anchors.margins: Theme.spaceS
                            anchors.leftMargin: Theme.spaceM
                            spacing: Theme.spaceS
                            IconItem {
                                name: "info"
                                color: screen.lookPalette.primary
                                Layout.preferredWidth: Theme.iconMedium
                                Layout.preferredHeight: Theme.iconMedium
                            }
                            Text {
                                objectName: "instructionsText"
                                Layout.fillWidth: true
                                text: screen.exam ? screen.exam.instructions : ""
                                wrapMode: Text.Wrap
                                color: Theme.text
                                font.pixelSize: Theme.fontBody
                            }
                            IconButton {
                                objectName: "hideInstructionsButton"
                                iconName: "close"
                                focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
                                toolTipText: "Hide instructions"
                                onClicked: {
                                    screen.instructionsShown = false
                                    screen.focusExam()
                                }
                            }
                        }
                    }

                    ExamQuestionCard {
                        Layout.fillWidth: true
                        exam: screen.exam
                        onActionDone: screen.focusExam()
                    }
                }
            }

            Rectangle {
                id: sidePanel
                objectName: "sidePalette"
                visible: examUi.wide
                width: 310
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                color: Theme.surface
                Rectangle {
                    width: 1
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    color: Theme.divider
                }
                Flickable {
                    id: sideFlick
                    anchors.fill: parent
                    anchors.margins: Theme.spaceL
                    contentHeight: sideNavigator.implicitHeight
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    ExamQuestionPalette {
                        id: sideNavigator
                        width: sideFlick.width
                        cells: examUi.paletteCells
                        summary: examUi.paletteSummary
                        lookPalette: screen.lookPalette
                        onCellClicked: index => {
                            screen.exam.goToIndex(index)
                            screen.focusExam()
                        }
                    }
                }
            }
        }

        ExamFooter {
            id: footer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            exam: screen.exam
            ui: examUi
            showShortcuts: screen.showShortcuts
            onPaletteClicked: paletteSheet.open()
            onActionDone: screen.focusExam()
        }
    }

    // Submitting: everything dimmed and blocked.
    Rectangle {
        objectName: "submittingOverlay"
        anchors.fill: parent
        visible: screen.exam !== null && screen.exam.isSubmitting
        color: Theme.scrim
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
        AppCard {
            anchors.centerIn: parent
            RowLayout {
                spacing: Theme.spaceM
                BusyIndicator {
                    running: parent.visible
                    Layout.preferredWidth: 32
                    Layout.preferredHeight: 32
                }
                Text {
                    text: "Submitting your answers..."
                    color: Theme.text
                    font.pixelSize: Theme.fontSubtitle
                }
            }
        }
    }

    ExamSubmitDialog {
        id: submitDialog
        answered: screen.exam ? screen.exam.answeredCount : 0
        total: screen.exam ? screen.exam.questionCount : 0
        onAnsweredWith: yes => examUi.closeSubmitDialog(yes)
    }

    ExamLeaveDialog {
        id: leaveDialog
        onAnsweredWith: yes => examUi.closeLeaveDialog(yes)
    }

    BasicCalculatorDialog {
        id: calculatorDialog
        onClosed: screen.focusExam()
    }

    // The navigator as a bottom sheet on narrow windows.
    Popup {
        id: paletteSheet
        objectName: "paletteSheet"
        parent: Overlay.overlay
        width: parent ? parent.width : 0
        height: Math.min(paletteSheet.implicitContentHeight + 2 * Theme.spaceXl, parent ? parent.height * 0.75 : 0)
        x: 0
        y: parent ? parent.height - height : 0
        modal: true
        padding: Theme.spaceXl
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        Overlay.modal: Rectangle { color: Theme.scrim }
        background: Rectangle {
            color: Theme.surface
            radius: Theme.dialogRadius
        }
        onClosed: screen.focusExam()
        // The navigator is reached as the Flickable's only child: an id inside contentItem would
        // stop its deferral.
        contentItem: Flickable {
            implicitHeight: contentHeight
            contentHeight: contentItem.children[0].implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ExamQuestionPalette {
                width: paletteSheet.availableWidth
                cells: examUi.paletteCells
                summary: examUi.paletteSummary
                lookPalette: screen.lookPalette
                cellPrefix: "sheetCell_"
                onCellClicked: index => {
                    paletteSheet.close()
                    screen.exam.goToIndex(index)
                }
            }
        }
    }
}
