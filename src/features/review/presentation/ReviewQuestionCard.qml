pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvane

// One reviewed question: outcome, passage, text, the options with the correct and the
// wrongly chosen one marked, and the explanation. A delegate of the review list: its
// properties come from the card's row.
AppCard {
    id: questionCard
    objectName: "questionCard"
    required property int number
    required property string topic
    required property string outcome
    required property string passage
    required property string questionText
    required property var options
    required property string explanation

    readonly property var outcomeColors: ({
        "Correct": [Theme.secondary, "#DCFCE7"],
        "Incorrect": [Theme.error, "#FEE2E2"],
        "Skipped": [Theme.amber, "#FEF3C7"]
    })

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spaceS
            ReviewText {
                objectName: "questionNumber"
                text: "Question " + questionCard.number
                font.weight: Font.Bold
                wrapMode: Text.NoWrap
            }
            Pill {
                visible: questionCard.topic !== ""
                text: questionCard.topic
            }
            Item { Layout.fillWidth: true }
            Pill {
                objectName: "outcomePill"
                text: questionCard.outcome
                textColor: questionCard.outcomeColors[questionCard.outcome][0]
                color: questionCard.outcomeColors[questionCard.outcome][1]
            }
        }

        Rectangle {
            visible: questionCard.passage !== ""
            Layout.fillWidth: true
            Layout.preferredHeight: passageText.implicitHeight + 2 * Theme.spaceM
            radius: 8
            color: Theme.background
            ReviewText {
                id: passageText
                anchors.fill: parent
                anchors.margins: Theme.spaceM
                text: questionCard.passage
                color: Theme.textSecondary
            }
        }

        ReviewText {
            objectName: "questionText"
            Layout.fillWidth: true
            text: questionCard.questionText
            font.pixelSize: Theme.fontSubtitle
        }

        Repeater {
            model: questionCard.options
            Rectangle {
                id: optionRow
                required property var modelData
                readonly property string mark: optionRow.modelData.mark
                objectName: "optionRow_" + optionRow.mark
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(42, optionText.implicitHeight + 2 * Theme.spaceS)
                radius: 8
                color: optionRow.mark === "correct" ? "#DCFCE7" : optionRow.mark === "wrong" ? "#FEE2E2" : "white"
                border.width: 1
                border.color: optionRow.mark === "correct" ? Theme.secondary : optionRow.mark === "wrong" ? Theme.error : Theme.divider
                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.spaceM
                    anchors.rightMargin: Theme.spaceM
                    spacing: Theme.spaceS
                    ReviewText {
                        id: optionText
                        Layout.fillWidth: true
                        text: optionRow.modelData.label
                        color: optionRow.mark === "correct" ? Theme.secondary : optionRow.mark === "wrong" ? Theme.error : Theme.text
                    }
                    IconItem {
                        visible: optionRow.mark !== "plain"
                        Layout.preferredWidth: Theme.iconMedium
                        Layout.preferredHeight: Theme.iconMedium
                        name: optionRow.mark === "correct" ? "check-circle" : "cancel"
                        color: optionRow.mark === "correct" ? Theme.secondary : Theme.error
                    }
                }
            }
        }

        Rectangle {
            objectName: "explanationBox"
            visible: questionCard.explanation !== ""
            Layout.fillWidth: true
            Layout.preferredHeight: explanationColumn.implicitHeight + 2 * Theme.spaceM
            radius: 8
            color: Theme.blueContainer
            ColumnLayout {
                id: explanationColumn
                anchors.fill: parent
                anchors.margins: Theme.spaceM
                spacing: Theme.spaceXs
                RowLayout {
                    spacing: Theme.spaceXs
                    IconItem {
                        Layout.preferredWidth: Theme.iconSmall
                        Layout.preferredHeight: Theme.iconSmall
                        name: "lightbulb"
                        color: Theme.blue
                    }
                    ReviewText {
                        text: "Explanation"
                        color: Theme.blue
                        font.weight: Font.DemiBold
                    }
                }
                ReviewText {
                    objectName: "explanationText"
                    Layout.fillWidth: true
                    text: questionCard.explanation
                }
            }
        }
    }
}
