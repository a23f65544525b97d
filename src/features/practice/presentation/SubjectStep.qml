pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Step 1: the exam level chips, then the level's subjects (or the note that it has none).
SetupStep {
    id: step
    required property PracticeSetupController controller

    number: 1
    title: "Select Exam Level & Subject"

    Flow {
        Layout.fillWidth: true
        spacing: Theme.spaceS
        Repeater {
            model: step.controller.levels
            ChoiceChip {
                id: levelChip
                required property var modelData
                objectName: "level_" + levelChip.modelData.id
                text: levelChip.modelData.name
                checked: levelChip.modelData.id === step.controller.examLevelId
                onClicked: step.controller.selectLevel(levelChip.modelData.id)
            }
        }
    }

    BusyIndicator {
        objectName: "subjectsLoading"
        Layout.alignment: Qt.AlignHCenter
        visible: step.controller.subjectsLoading
        running: visible
    }

    Text {
        objectName: "subjectsError"
        Layout.fillWidth: true
        visible: step.controller.subjectsError !== ""
        text: step.controller.subjectsError
        wrapMode: Text.Wrap
        color: Theme.error
        font.pixelSize: Theme.fontBody
    }

    ColumnLayout {
        Layout.fillWidth: true
        visible: !step.controller.subjectsLoading && step.controller.subjectsError === ""
        spacing: Theme.spaceM

        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: "Available Subjects"
                color: Theme.text
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.DemiBold
            }
            AppButton {
                objectName: "subjectsToggle"
                kind: "text"
                text: step.controller.subjectsToggleText
                onClicked: step.controller.toggleShowAllSubjects()
            }
        }

        Rectangle {
            objectName: "noBanksNotice"
            Layout.fillWidth: true
            visible: step.controller.showNoBanksNotice
            color: Theme.amberContainer
            border.width: 1
            border.color: Theme.amberBorder
            radius: Theme.buttonRadius
            implicitHeight: noticeRow.implicitHeight + 2 * Theme.spaceM
            RowLayout {
                id: noticeRow
                anchors.fill: parent
                anchors.margins: Theme.spaceM
                spacing: Theme.spaceM
                IconItem {
                    Layout.preferredWidth: Theme.iconMedium
                    Layout.preferredHeight: Theme.iconMedium
                    name: "info"
                    color: Theme.amber
                }
                Text {
                    objectName: "noBanksText"
                    Layout.fillWidth: true
                    text: "No question banks have been imported for this exam level yet. Ask your school admin to import JSON files or load the Junior WAEC samples."
                    wrapMode: Text.Wrap
                    color: Theme.amberText
                    font.pixelSize: Theme.fontBody
                }
                AppButton {
                    objectName: "adminSetupButton"
                    kind: "text"
                    accent: Theme.amber
                    text: "Admin Setup"
                    onClicked: step.controller.openAdminSetup()
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spaceS
            Repeater {
                model: step.controller.subjects
                SelectableCard {
                    id: subjectCard
                    required property var modelData
                    objectName: "subject_" + subjectCard.modelData.id
                    width: 200
                    selected: subjectCard.modelData.hasQuestions && subjectCard.modelData.id === step.controller.selectedSubjectId
                    enabled: subjectCard.modelData.hasQuestions
                    Accessible.name: subjectCard.modelData.name + ", " + subjectCard.modelData.countText
                    onClicked: step.controller.selectSubject(subjectCard.modelData.id)
                    contentItem: ColumnLayout {
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: subjectCard.modelData.name
                            elide: Text.ElideRight
                            color: subjectCard.enabled ? Theme.text : Theme.textMuted
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "subjectCount"
                            Layout.fillWidth: true
                            text: subjectCard.modelData.countText
                            color: subjectCard.selected ? Theme.primary : Theme.textSecondary
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
            }
        }
    }
}
