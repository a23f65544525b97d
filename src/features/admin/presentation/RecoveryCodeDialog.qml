import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Shows the new recovery code, the only time it is ever shown; closed only by its button.
DialogFrame {
    id: dialog
    objectName: "recoveryCodeDialog"
    required property AdminGateController gate

    title: "Save Your Admin Recovery Code"
    closeOnOutsideClick: false
    visible: gate.recoveryDialogOpen

    Text {
        Layout.fillWidth: true
        text: "Write down or print this one-time recovery code and store it safely. If your Admin PIN is ever forgotten offline, this code lets you reset it without losing school data."
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
        lineHeight: 1.15
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: codeRow.implicitHeight + 2 * Theme.spaceM
        radius: Theme.buttonRadius
        color: Theme.primaryContainer
        RowLayout {
            id: codeRow
            anchors.fill: parent
            anchors.margins: Theme.spaceM
            spacing: Theme.spaceS
            TextEdit {
                objectName: "recoveryCodeText"
                Layout.fillWidth: true
                text: dialog.gate.recoveryCode
                readOnly: true
                selectByMouse: true
                horizontalAlignment: TextEdit.AlignHCenter
                color: Theme.primary
                font.family: "monospace"
                font.pixelSize: Theme.fontDisplay
                font.weight: Font.Bold
                font.letterSpacing: 4
            }
            CopyIconButton {
                objectName: "copyRecoveryCodeButton"
                toolTipText: "Copy Recovery Code"
                onClicked: dialog.gate.copyRecoveryCode()
            }
        }
    }

    buttons: [
        AppButton {
            objectName: "savedCodeButton"
            text: "I Have Saved This Code"
            onClicked: dialog.gate.acknowledgeRecoveryCode()
        }
    ]
}
