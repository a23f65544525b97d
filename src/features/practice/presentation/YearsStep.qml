pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Step 2: random mix or particular years, the question count and shuffling.
SetupStep {
    id: step
    required property PracticeSetupController controller

    number: 2
    title: "Choose Year(s) & Question Count"

    Flow {
        Layout.fillWidth: true
        spacing: Theme.spaceS
        FilterChip {
            id: mixChip
            objectName: "randomMixChip"
            text: step.controller.randomMixLabel
            checked: step.controller.randomMix
            leftPadding: 12
            onClicked: step.controller.chooseRandomMix()
            contentItem: RowLayout {
                spacing: 6
                PracticeGlyph {
                    name: "shuffle"
                    color: mixChip.contentColor
                    Layout.preferredWidth: Theme.iconSmall
                    Layout.preferredHeight: Theme.iconSmall
                }
                Text {
                    text: mixChip.text
                    font: mixChip.font
                    color: mixChip.contentColor
                }
            }
        }
        Repeater {
            model: step.controller.banks
            FilterChip {
                id: bankChip
                required property var modelData
                objectName: "bank_" + bankChip.modelData.id
                text: bankChip.modelData.label
                checked: !step.controller.randomMix && step.controller.selectedBankIds.indexOf(bankChip.modelData.id) >= 0
                onClicked: step.controller.toggleBank(bankChip.modelData.id)
            }
        }
    }

    Text {
        objectName: "randomMixNote"
        Layout.fillWidth: true
        visible: step.controller.randomMix
        text: step.controller.randomMixNote
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        font.pixelSize: Theme.fontLabel
    }

    Flow {
        Layout.fillWidth: true
        spacing: Theme.spaceS
        Text {
            height: Theme.chipHeight
            verticalAlignment: Text.AlignVCenter
            text: "Questions:"
            color: Theme.text
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
        }
        Repeater {
            model: step.controller.countChoices
            ChoiceChip {
                id: countChip
                required property var modelData
                objectName: "count_" + countChip.modelData.value
                text: countChip.modelData.label
                checked: countChip.modelData.value === step.controller.questionCount
                onClicked: step.controller.setQuestionCount(countChip.modelData.value)
            }
        }
    }

    SwitchRow {
        objectName: "shuffleSwitch"
        Layout.fillWidth: true
        text: "Shuffle Questions"
        secondaryText: "Randomize question order for fresh practice"
        checked: step.controller.shuffle
        onClicked: step.controller.setShuffle(!step.controller.shuffle)
    }
}
