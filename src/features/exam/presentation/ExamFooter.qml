pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvane

// Previous, the flag button (wide) or the navigator button (narrow), the key hints (wide,
// when shown) and Next or Finish & Submit.
Rectangle {
    id: footer
    objectName: "examFooter"
    property ExamController exam
    property ExamScreenController ui
    property bool showShortcuts: true
    readonly property var lookPalette: exam ? exam.palette : ({})
    readonly property bool onLast: exam && exam.currentIndex >= exam.questionCount - 1
    signal paletteClicked()
    signal actionDone()

    // A key cap holds its caption with room above and below, at any text size.
    readonly property real hintHeight: Math.max(20, Math.ceil(Theme.fontCaption * 1.8))
    // The buttons set the height; the same at every width, with or without the key hints.
    implicitHeight: Math.max(previousButton.implicitHeight, nextButton.implicitHeight) + 2 * Theme.spaceM
    color: Theme.surface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: Theme.divider
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Theme.spaceL
        anchors.rightMargin: Theme.spaceL
        spacing: Theme.spaceM

        ExamButton {
            id: previousButton
            objectName: "previousButton"
            kind: "outlined"
            focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
            enabled: footer.exam && footer.exam.currentIndex > 0
            accent: footer.lookPalette.primary
            leadingGlyph: "chevron-left"
            text: "Previous (P)"
            onClicked: {
                footer.exam.previous()
                footer.actionDone()
            }
        }
        ExamButton {
            objectName: "footerFlagButton"
            visible: footer.ui.wide
            kind: "outlined"
            focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
            id: flagButton
            // A var, not the QVariantMap itself: the linter cannot see the map's keys.
            readonly property var item: footer.exam ? footer.exam.currentItem : ({})
            readonly property bool flagged: flagButton.item.isFlagged === true
            accent: footer.lookPalette.flaggedText
            leadingGlyph: flagged ? "flag-filled" : "flag"
            text: flagged ? "Unflag (F)" : "Flag (F)"
            onClicked: {
                footer.exam.toggleFlag()
                footer.actionDone()
            }
        }
        ExamButton {
            objectName: "paletteButton"
            visible: !footer.ui.wide
            kind: "tonal"
            focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
            accent: footer.lookPalette.primary
            tonalBackground: footer.lookPalette.tint
            leadingGlyph: "grid"
            text: footer.exam ? footer.exam.answeredCount + "/" + footer.exam.questionCount : ""
            onClicked: footer.paletteClicked()
        }
        // One line of key hints: those that do not fit wrap onto lines the clip hides, so
        // the strip never makes the footer taller.
        Item {
            Layout.fillWidth: true
            implicitHeight: footer.hintHeight
            clip: true
            Flow {
                id: hints
                objectName: "shortcutStrip"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                visible: footer.ui.wide && footer.showShortcuts
                spacing: Theme.spaceM
                Repeater {
                    model: [[footer.ui.optionKeysHint, "Select Option"], ["N / →", "Next"], ["P / ←", "Previous"],
                            ["F", "Flag"], ["S", "Submit"], ["R / Y", "Return / Confirm"]]
                    Row {
                        id: hint
                        required property var modelData
                        required property int index
                        objectName: "shortcutHint_" + hint.index
                        spacing: 5
                        Rectangle {
                            width: capText.implicitWidth + 10
                            height: footer.hintHeight
                            radius: 4
                            color: Theme.subtle
                            border.color: Theme.fieldBorder
                            Text {
                                id: capText
                                objectName: "shortcutKey_" + hint.index
                                anchors.centerIn: parent
                                text: hint.modelData[0]
                                color: Theme.text
                                font.pixelSize: Theme.fontCaption
                                font.weight: Font.Bold
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: hint.modelData[1]
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontCaption
                        }
                    }
                }
            }
        }
        ExamButton {
            id: nextButton
            objectName: "nextButton"
            focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
            accent: footer.lookPalette.primary
            text: footer.onLast ? "Finish & Submit (S)" : "Next (N)"
            leadingGlyph: footer.onLast ? "check" : ""
            trailingGlyph: footer.onLast ? "" : "chevron-right"
            onClicked: {
                if (footer.onLast) {
                    footer.ui.requestSubmit()
                } else {
                    footer.exam.next()
                    footer.actionDone()
                }
            }
        }
    }
}
