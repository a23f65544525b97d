pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvane

// The dashboard's two lists: unfinished papers (resume or discard) and the graded history.
ColumnLayout {
    id: lists
    required property StudentDashboardController controller

    spacing: Theme.spaceM

    component Heading: Text {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spaceS
        wrapMode: Text.Wrap
        color: Theme.text
        font.pixelSize: Theme.fontTitle
        font.weight: Font.Bold
    }

    Heading {
        objectName: "unfinishedHeading"
        visible: lists.controller.unfinished.count > 0
        text: "Resume Unfinished Sessions"
    }

    Repeater {
        model: lists.controller.unfinished
        SessionCard {
            id: unfinishedCard
            required property string sessionId
            objectName: "unfinished_" + sessionId
            Layout.fillWidth: true
            Rectangle {
                width: 44
                height: 44
                radius: 22
                color: Theme.amberContainer
                PracticeGlyph {
                    anchors.centerIn: parent
                    width: Theme.iconMedium
                    height: Theme.iconMedium
                    name: "pause"
                    color: Theme.amber
                }
            }
            buttons: [
                IconButton {
                    objectName: "discardButton"
                    iconName: "trash"
                    color: Theme.error
                    toolTipText: "Discard Session"
                    onClicked: lists.controller.discard(unfinishedCard.sessionId)
                },
                AppButton {
                    objectName: "resumeButton"
                    text: "Resume"
                    onClicked: lists.controller.resume(unfinishedCard.sessionId)
                }
            ]
        }
    }

    Heading {
        text: "Completed Practice & Exam History"
    }

    AppCard {
        objectName: "emptyHistoryCard"
        Layout.fillWidth: true
        visible: lists.controller.completed.count === 0
        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spaceS
            Text {
                Layout.fillWidth: true
                text: "No completed CBT sessions yet."
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: "Start a timed mock exam or untimed study session to build your performance record."
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
            }
            AppButton {
                objectName: "firstPracticeButton"
                Layout.topMargin: Theme.spaceS
                text: "Start Your First Practice"
                onClicked: lists.controller.newPractice()
            }
        }
    }

    Repeater {
        model: lists.controller.completed
        SessionCard {
            id: completedCard
            required property string sessionId
            required property string gradeCode
            required property color gradeColor
            required property color gradeBackground
            objectName: "completed_" + sessionId
            Layout.fillWidth: true
            Rectangle {
                objectName: "gradeBadge"
                width: 48
                height: 44
                radius: 10
                color: completedCard.gradeBackground
                Text {
                    objectName: "gradeCode"
                    anchors.centerIn: parent
                    text: completedCard.gradeCode
                    color: Theme.readable(completedCard.gradeColor, completedCard.gradeBackground)
                    font.pixelSize: Theme.fontSubtitle
                    font.weight: Font.Bold
                }
            }
            buttons: [
                AppButton {
                    objectName: "reviewButton"
                    kind: "outlined"
                    text: "Review"
                    onClicked: lists.controller.review(completedCard.sessionId)
                }
            ]
        }
    }
}
