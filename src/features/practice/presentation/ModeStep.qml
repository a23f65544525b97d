pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Step 3: timed exam or untimed study, with the duration or the instant-feedback switch.
SetupStep {
    id: step
    required property PracticeSetupController controller

    number: 3
    title: "Practice Mode & Timing"

    GridLayout {
        Layout.fillWidth: true
        columns: step.controller.cardsSideBySide ? 2 : 1
        columnSpacing: Theme.spaceM
        rowSpacing: Theme.spaceM
        Repeater {
            model: step.controller.modes
            SelectableCard {
                id: modeCard
                required property var modelData
                objectName: "mode_" + modeCard.modelData.id
                Accessible.name: modeCard.modelData.label
                Accessible.description: modeCard.modelData.description
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                selected: modeCard.modelData.id === step.controller.modeId
                onClicked: step.controller.selectMode(modeCard.modelData.id)
                contentItem: RowLayout {
                    spacing: Theme.spaceM
                    IconItem {
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: Theme.iconLarge
                        Layout.preferredHeight: Theme.iconLarge
                        name: modeCard.modelData.icon
                        color: modeCard.selected ? Theme.primary : Theme.textSecondary
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            Layout.fillWidth: true
                            text: modeCard.modelData.label
                            wrapMode: Text.Wrap
                            color: Theme.text
                            font.pixelSize: Theme.fontBody
                            font.weight: Font.Bold
                        }
                        Text {
                            Layout.fillWidth: true
                            text: modeCard.modelData.description
                            wrapMode: Text.Wrap
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontLabel
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        visible: step.controller.timed
        spacing: Theme.spaceM
        Text {
            text: "Exam Duration (minutes):"
            color: Theme.text
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
        }
        DurationField {
            objectName: "durationField"
            text: step.controller.durationText
            onEdited: step.controller.durationText = text
        }
    }

    SwitchRow {
        objectName: "instantFeedbackSwitch"
        Layout.fillWidth: true
        visible: !step.controller.timed
        text: "Enable \"Check Answer & Explanation\" in Study Mode"
        secondaryText: "Lets students reveal the correct option and teaching explanation on each question"
        checked: step.controller.instantFeedback
        onClicked: step.controller.setInstantFeedback(!step.controller.instantFeedback)
    }
}
