import QtQuick
import QtQuick.Layouts
import Orvane

// Settings: how every screen of this computer reads — the text size, high contrast and the
// exam's time warnings read aloud. Each choice applies at once.
AppCard {
    id: card
    objectName: "accessibilityCard"
    readonly property AccessibilitySettings access: AccessibilitySettings

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceM

        Text {
            Layout.fillWidth: true
            text: "Accessibility"
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }

        Text {
            Layout.fillWidth: true
            text: "Text size"
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontBody
            font.weight: Font.DemiBold
        }
        Flow {
            objectName: "textSizeChoices"
            Layout.fillWidth: true
            spacing: Theme.spaceS
            Repeater {
                model: card.access.textSizeLabels
                delegate: ChoiceChip {
                    required property string modelData
                    required property int index
                    objectName: "textSize_" + index
                    text: modelData
                    checked: AccessibilitySettings.textSizeIndex === index
                    Accessible.name: "Text size " + modelData
                    onClicked: AccessibilitySettings.setTextSizeIndex(index)
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: "Ctrl + and Ctrl \u2212 change the size on any screen; Ctrl 0 goes back to 100 %."
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontSmall
        }

        SwitchRow {
            objectName: "highContrastSwitch"
            Layout.fillWidth: true
            text: "High contrast"
            secondaryText: "Darker text and stronger borders on every screen, in both exam looks."
            checked: card.access.highContrast
            onClicked: card.access.setHighContrast(!card.access.highContrast)
        }
        SwitchRow {
            objectName: "speakWarningsSwitch"
            Layout.fillWidth: true
            text: "Read time warnings aloud"
            secondaryText: "At 5 minutes, at 1 minute and when time is up, with the computer's voice."
            checked: card.access.speakTimeWarnings
            onClicked: card.access.setSpeakTimeWarnings(!card.access.speakTimeWarnings)
        }
    }
}
