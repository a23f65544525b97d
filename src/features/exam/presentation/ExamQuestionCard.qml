pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvane

// The question on screen: number badge, section, flag button, passage, question text, option
// tiles and, in study mode, the check button or the revealed result with the explanation.
AppCard {
    id: card
    property ExamController exam
    readonly property var item: exam ? exam.currentItem : ({})
    readonly property var lookPalette: exam ? exam.palette : ({})
    readonly property bool revealed: exam && exam.allowInstantFeedback && item.isChecked === true
    // The keyboard focus should go back to the exam after a click here.
    signal actionDone()

    // Called from an option tile; the tiles are rebuilt when the answer changes, so this
    // runs here and not in the tile.
    function choose(letter) {
        exam.selectOption(letter)
        actionDone()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceL

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spaceS
            Pill {
                objectName: "questionBadge"
                text: "Question " + card.item.number + " of " + (card.exam ? card.exam.questionCount : 0)
                color: card.lookPalette.tint
                textColor: card.lookPalette.primary
                fontSize: Theme.fontLabel
            }
            Pill {
                objectName: "sectionChip"
                visible: (card.item.section || "") !== ""
                text: card.item.section || ""
                color: "#F1F5F9"
                textColor: Theme.textSecondary
            }
            Item { Layout.fillWidth: true }
            ExamButton {
                objectName: "cardFlagButton"
                kind: "text"
                focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
                text: card.item.isFlagged ? "Flagged" : "Flag"
                leadingGlyph: card.item.isFlagged ? "flag-filled" : "flag"
                accent: card.item.isFlagged ? card.lookPalette.flaggedText : Theme.textSecondary
                onClicked: {
                    card.exam.toggleFlag()
                    card.actionDone()
                }
            }
        }

        Rectangle {
            objectName: "passageBox"
            Layout.fillWidth: true
            visible: (card.item.passage || "") !== ""
            implicitHeight: passageColumn.implicitHeight + 2 * Theme.spaceM
            radius: 8
            color: "#F1F5F9"
            border.color: Theme.divider
            ColumnLayout {
                id: passageColumn
                anchors.fill: parent
                anchors.margins: Theme.spaceM
                spacing: Theme.spaceXs
                Text {
                    text: "PASSAGE"
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontCaption
                    font.weight: Font.Bold
                    font.letterSpacing: 1
                }
                Text {
                    objectName: "passageText"
                    Layout.fillWidth: true
                    text: card.item.passage || ""
                    wrapMode: Text.Wrap
                    color: Theme.text
                    font.pixelSize: Theme.fontBody
                    lineHeight: 1.2
                }
            }
        }

        Text {
            objectName: "questionText"
            Layout.fillWidth: true
            text: card.item.questionText || ""
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }

        Repeater {
            model: card.item.options || []
            ExamOptionTile {
                id: tile
                required property var modelData
                objectName: "option_" + tile.modelData.letter
                Layout.fillWidth: true
                letter: tile.modelData.letter
                optionText: tile.modelData.text
                selected: tile.modelData.selected
                revealed: card.revealed
                correct: tile.modelData.letter === card.item.correctOption
                lookPalette: card.lookPalette
                onClicked: card.choose(tile.letter)
            }
        }

        ExamButton {
            objectName: "checkAnswerButton"
            visible: card.exam && card.exam.allowInstantFeedback && (card.item.selectedOption || "") !== ""
                     && !card.item.isChecked
            kind: "tonal"
            focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
            accent: card.lookPalette.primary
            tonalBackground: card.lookPalette.tint
            leadingGlyph: "lightbulb"
            text: "Check Answer & See Explanation"
            onClicked: {
                card.exam.checkCurrentAnswer()
                card.actionDone()
            }
        }

        Rectangle {
            id: feedback
            objectName: "feedbackBox"
            readonly property bool isRight: card.item.isCorrect === true
            Layout.fillWidth: true
            visible: card.revealed && (card.item.selectedOption || "") !== ""
            implicitHeight: feedbackColumn.implicitHeight + 2 * Theme.spaceM
            radius: 10
            color: isRight ? "#DCFCE7" : Theme.amberContainer
            border.color: isRight ? Theme.successBorder : Theme.amberBorder
            ColumnLayout {
                id: feedbackColumn
                anchors.fill: parent
                anchors.margins: Theme.spaceM
                spacing: Theme.spaceS
                RowLayout {
                    spacing: Theme.spaceS
                    Layout.fillWidth: true
                    IconItem {
                        name: feedback.isRight ? "check-circle" : "info"
                        color: feedback.isRight ? Theme.secondary : Theme.amber
                        Layout.preferredWidth: Theme.iconMedium
                        Layout.preferredHeight: Theme.iconMedium
                    }
                    Text {
                        objectName: "feedbackText"
                        Layout.fillWidth: true
                        text: feedback.isRight ? "Correct! Option " + card.item.selectedOption + " is right."
                                             : "Not quite — the correct option is " + card.item.correctOption + "."
                        wrapMode: Text.Wrap
                        color: feedback.isRight ? Theme.successText : Theme.amberText
                        font.pixelSize: Theme.fontBody
                        font.weight: Font.DemiBold
                    }
                }
                Text {
                    objectName: "explanationText"
                    Layout.fillWidth: true
                    visible: (card.item.explanation || "").trim() !== ""
                    text: card.item.explanation || ""
                    wrapMode: Text.Wrap
                    color: Theme.text
                    font.pixelSize: Theme.fontBody
                }
            }
        }
    }
}
