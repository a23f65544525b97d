import QtQuick
import QtQuick.Layouts
import Orvane

// Settings: a new Admin PIN, given the current one.
AppCard {
    id: card
    objectName: "adminPinCard"
    required property SettingsController settings

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceM

        Text {
            Layout.fillWidth: true
            text: "Change Admin PIN"
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }
        AppTextField {
            objectName: "currentPinField"
            Layout.fillWidth: true
            label: "Current Admin PIN"
            password: true
            maximumLength: 8
            inputMethodHints: Qt.ImhDigitsOnly
            text: card.settings.currentPin
            // The controller keeps the digits; the binding puts its value back in the field.
            onEdited: card.settings.currentPin = text
        }
        AppTextField {
            objectName: "newPinField"
            Layout.fillWidth: true
            label: "New Admin PIN (4\u20138 digits)"
            password: true
            maximumLength: 8
            inputMethodHints: Qt.ImhDigitsOnly
            text: card.settings.newPin
            // The controller keeps the digits; the binding puts its value back in the field.
            onEdited: card.settings.newPin = text
            onAccepted: card.settings.updatePin()
        }
        AppButton {
            objectName: "updatePinButton"
            kind: "outlined"
            iconName: "lock"
            text: "Update Admin PIN"
            enabled: !card.settings.pinBusy
            onClicked: card.settings.updatePin()
        }
    }
}
