import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Replaces a forgotten Admin PIN with the recovery code. A click beside it closes it.
DialogFrame {
    id: dialog
    objectName: "forgotPinDialog"
    required property ResetPinController reset

    title: "Reset Admin PIN"
    visible: reset.open
    onClosed: reset.close()

    Text {
        Layout.fillWidth: true
        text: "Enter the recovery code generated when the Admin PIN was first created."
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
    }
    AppTextField {
        objectName: "recoveryCodeField"
        Layout.fillWidth: true
        label: "Recovery Code"
        placeholderText: "XXXX-XXXX"
        inputMethodHints: Qt.ImhPreferUppercase | Qt.ImhNoPredictiveText
        text: dialog.reset.code
        errorText: dialog.reset.codeError
        onEdited: dialog.reset.code = text
    }
    AppTextField {
        objectName: "newPinField"
        Layout.fillWidth: true
        label: "New Admin PIN (4–8 digits)"
        field.echoMode: TextInput.Password
        maximumLength: 8
        inputMethodHints: Qt.ImhDigitsOnly
        text: dialog.reset.newPin
        errorText: dialog.reset.newPinError
        onEdited: dialog.reset.newPin = text
    }
    AppTextField {
        objectName: "confirmNewPinField"
        Layout.fillWidth: true
        label: "Confirm New PIN"
        field.echoMode: TextInput.Password
        maximumLength: 8
        inputMethodHints: Qt.ImhDigitsOnly
        text: dialog.reset.confirmPin
        errorText: dialog.reset.confirmPinError
        onEdited: dialog.reset.confirmPin = text
    }
    Text {
        objectName: "resetErrorText"
        Layout.fillWidth: true
        visible: dialog.reset.errorMessage !== ""
        text: dialog.reset.errorMessage
        wrapMode: Text.Wrap
        color: Theme.error
        font.pixelSize: Theme.fontBody
    }

    buttons: [
        AppButton {
            objectName: "cancelResetButton"
            kind: "text"
            text: "Cancel"
            enabled: !dialog.reset.busy
            onClicked: dialog.reset.close()
        },
        AppButton {
            objectName: "resetPinButton"
            text: dialog.reset.resetText
            enabled: !dialog.reset.busy
            onClicked: dialog.reset.reset()
        }
    ]
}
