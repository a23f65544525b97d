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
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontTitle
        font.weight: Font.Bold
    }

    Heading {
        objectName: "unfinishedHeading"
        visible: lists.controller.unfinished.length > 0
        text: "Resume Unfinished Sessions"
    }

    Repeater {
        model: lists.controller.unfinished
        SessionCard {
            id: unfinishedCard
            required property var modelData
            objectName: "unfinished_" + modelData.id
            Layout.fillWidth: true
            title: modelData.title
            subtitle: modelData.subtitle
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
                    onClicked: lists.controller.discard(unfinishedCard.modelData.id)
                },
                AppButton {
                    objectName: "resumeButton"
                    text: "Resume"
                    onClicked: lists.controller.resume(unfinishedCard.modelData.id)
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
        visible: lists.controller.completed.length === 0
        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spaceS
            Text {
                Layout.fillWidth: true
                text: "No completed CBT sessions yet."
                wrapMode: Text.Wrap
                color: Theme.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: "Start a timed mock exam or untimed study session to build your performance record."
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.family: Theme.fontFamily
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
            required property var modelData
            objectName: "completed_" + modelData.id
            Layout.fillWidth: true
            title: modelData.title
            subtitle: modelData.subtitle
            Rectangle {
                objectName: "gradeBadge"
                width: 48
                height: 44
                radius: 10
                color: completedCard.modelData.gradeBackground
                Text {
                    objectName: "gradeCode"
                    anchors.centerIn: parent
                    text: completedCard.modelData.gradeCode
                    color: completedCard.modelData.gradeColor
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSubtitle
                    font.weight: Font.Bold
                }
            }
            buttons: [
                AppButton {
                    objectName: "reviewButton"
                    kind: "outlined"
                    text: "Review"
                    onClicked: lists.controller.review(completedCard.modelData.id)
                }
            ]
        }
    }
}
