import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// "/admin/gate": creates the Admin PIN on first use, otherwise checks it, then opens the
// administration console.
Item {
    id: screen
    objectName: "adminGateScreen"

    // The keys start in the PIN field; it shows once the PIN's state is known.
    readonly property Item initialFocusItem: pinField.field

    AdminGateController {
        id: gate
        onFocusRequested: field => confirmField.field.forceActiveFocus()
    }

    AuthAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Admin & Setup Access"
        onBack: gate.goBack()
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "gateLoading"
            anchors.centerIn: parent
            visible: gate.loading
            running: visible
        }

        AppCard {
            objectName: "gateLoadError"
            anchors.centerIn: parent
            width: Math.min(440, body.width - 2 * Theme.pagePadding)
            visible: gate.loadFailed
            ColumnLayout {
                anchors.fill: parent
                spacing: Theme.spaceL
                Text {
                    objectName: "gateLoadErrorText"
                    Layout.fillWidth: true
                    text: "Could not check Admin PIN status."
                    wrapMode: Text.Wrap
                    color: Theme.error
                    font.pixelSize: Theme.fontSubtitle
                }
                AppButton {
                    objectName: "retryButton"
                    text: "Retry"
                    onClicked: gate.retry()
                }
            }
        }

        Flickable {
            id: flick
            anchors.fill: parent
            visible: !gate.loading && !gate.loadFailed
            contentHeight: Math.max(height, card.implicitHeight + 2 * Theme.spaceXl)
            clip: true
            ScrollBar.vertical: ScrollBar {}

            AppCard {
                id: card
                objectName: "gateCard"
                width: Math.min(440, flick.width - 2 * Theme.pagePadding)
                x: (flick.width - width) / 2
                y: Math.max(Theme.spaceXl, (flick.height - implicitHeight) / 2)

                ColumnLayout {
                    anchors.fill: parent
                    spacing: Theme.spaceL

                    IconItem {
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                        name: "lock"
                        color: Theme.primary
                    }
                    Text {
                        objectName: "gateHeading"
                        Layout.fillWidth: true
                        text: gate.heading
                        wrapMode: Text.Wrap
                        color: Theme.text
                        font.pixelSize: Theme.fontHeadline
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "gateExplanation"
                        Layout.fillWidth: true
                        text: gate.explanation
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontBody
                        lineHeight: 1.15
                    }
                    AppTextField {
                        id: pinField
                        objectName: "pinField"
                        Layout.fillWidth: true
                        label: gate.pinLabel
                        placeholderText: "4 to 8 digits"
                        password: true
                        revealed: !gate.pinHidden
                        onRevealedChanged: gate.pinHidden = !revealed
                        maximumLength: 8
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: gate.pin
                        errorText: gate.pinError
                        onEdited: gate.pin = text
                        onAccepted: gate.enterPressed("pin")
                        onVisibleChanged: if (visible && screen.Window.activeFocusItem === screen) field.forceActiveFocus()
                    }
                    AppTextField {
                        id: confirmField
                        objectName: "confirmPinField"
                        Layout.fillWidth: true
                        visible: gate.setupMode
                        label: "Confirm Admin PIN"
                        // Hidden together with the PIN field, by its button.
                        field.echoMode: gate.pinHidden ? TextInput.Password : TextInput.Normal
                        maximumLength: 8
                        inputMethodHints: Qt.ImhDigitsOnly
                        text: gate.confirmPin
                        errorText: gate.confirmPinError
                        onEdited: gate.confirmPin = text
                        onAccepted: gate.enterPressed("confirmPin")
                    }
                    AuthErrorBox {
                        objectName: "gateErrorBox"
                        Layout.fillWidth: true
                        text: gate.errorMessage
                    }
                    AppButton {
                        objectName: "gateSubmitButton"
                        Layout.fillWidth: true
                        text: gate.submitText
                        enabled: !gate.busy
                        onClicked: gate.submit()
                    }
                    AppButton {
                        objectName: "forgotPinButton"
                        Layout.alignment: Qt.AlignHCenter
                        visible: !gate.setupMode
                        kind: "text"
                        text: "Forgot PIN? Reset with Recovery Code"
                        enabled: !gate.busy
                        onClicked: gate.openForgotPin()
                    }
                }
            }
        }
    }

    RecoveryCodeDialog { gate: gate }
    ForgotPinDialog { reset: gate.resetPin }
}
