import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// "/auth": sign in, create a local student account, or continue as a guest.
Item {
    id: screen
    objectName: "authScreen"

    readonly property Item initialFocusItem: usernameField.field

    AuthScreenController {
        id: controller
        onFocusRequested: field => screen.focusField(field)
        onErrorShown: where => Qt.callLater(screen.reveal, where)
    }

    // Scrolls a message that was just shown into sight, with the field or box it belongs to.
    function reveal(where) {
        const targets = { "username": usernameField, "fullName": fullNameField, "password": passwordField,
                          "confirmPassword": confirmField, "errorBox": errorBox }
        const target = targets[where]
        if (!target || !target.visible) return
        // The layouts place the newly shown message only when polished; do it now.
        cardLayout.ensurePolished()
        column.ensurePolished()
        cardLayout.ensurePolished()
        const margin = Theme.spaceL
        const top = target.mapToItem(flick.contentItem, 0, 0).y
        // The error box comes with the button under it when both fit.
        const below = where === "errorBox" ? submitButton : target
        const bottom = Math.min(below.mapToItem(flick.contentItem, 0, below.height).y, top + flick.height - 2 * margin)
        const most = Math.max(0, flick.contentHeight - flick.height)
        if (bottom + margin > flick.contentY + flick.height)
            flick.contentY = Math.min(most, bottom + margin - flick.height)
        if (top - margin < flick.contentY)
            flick.contentY = Math.max(0, top - margin)
    }

    function focusField(name) {
        const fields = { "fullName": fullNameField.field, "classLevel": classLevelBox.box,
                         "password": passwordField.field, "confirmPassword": confirmField.field }
        fields[name].forceActiveFocus()
    }

    AuthAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Student Account (Offline)"
        onBack: controller.goBack()
    }

    Flickable {
        id: flick
        objectName: "authScroll"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: column.implicitHeight + 2 * Theme.spaceXl
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(460, flick.width - 2 * Theme.pagePadding)
            x: (flick.width - width) / 2
            y: Theme.spaceXl
            spacing: Theme.spaceL

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                spacing: Theme.spaceM
                SchoolLogoWidget {
                    objectName: "authLogo"
                    logoBytes: controller.logoBytes
                    size: 48
                    cornerRadius: 10
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        objectName: "authSchoolName"
                        Layout.fillWidth: true
                        text: controller.schoolName
                        wrapMode: Text.Wrap
                        color: Theme.text
                        font.pixelSize: Theme.fontTitle
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "authSchoolMotto"
                        Layout.fillWidth: true
                        visible: controller.schoolMotto !== ""
                        text: controller.schoolMotto
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontLabel
                        font.italic: true
                    }
                }
            }

            AppCard {
                objectName: "authCard"
                Layout.fillWidth: true

                ColumnLayout {
                    id: cardLayout
                    anchors.fill: parent
                    spacing: Theme.spaceL

                    AuthSegmentedSwitch {
                        objectName: "modeSwitch"
                        Layout.fillWidth: true
                        labels: ["Sign In", "Create Account"]
                        currentIndex: controller.createAccount ? 1 : 0
                        onSelected: index => controller.createAccount = index === 1
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spaceXs
                        Text {
                            objectName: "authHeading"
                            Layout.fillWidth: true
                            text: controller.heading
                            wrapMode: Text.Wrap
                            color: Theme.text
                            font.pixelSize: Theme.fontHeadline
                            font.weight: Font.Bold
                        }
                        Text {
                            Layout.fillWidth: true
                            text: "Saved locally on this computer. No internet required."
                            wrapMode: Text.Wrap
                            color: Theme.textSecondary
                            font.pixelSize: Theme.fontLabel
                        }
                    }

                    AppTextField {
                        id: usernameField
                        objectName: "usernameField"
                        Layout.fillWidth: true
                        label: "Username"
                        placeholderText: "e.g. chinedu.obi"
                        text: controller.username
                        errorText: controller.usernameError
                        onEdited: controller.username = text
                        onAccepted: controller.enterPressed("username")
                    }
                    AppTextField {
                        id: fullNameField
                        objectName: "fullNameField"
                        Layout.fillWidth: true
                        visible: controller.createAccount
                        label: "Full Name"
                        placeholderText: "e.g. Chinedu Obi"
                        text: controller.fullName
                        errorText: controller.fullNameError
                        onEdited: controller.fullName = text
                        onAccepted: controller.enterPressed("fullName")
                    }
                    AuthClassLevelBox {
                        id: classLevelBox
                        objectName: "classLevelField"
                        Layout.fillWidth: true
                        visible: controller.createAccount
                        label: "Class Level"
                        model: controller.classLevels
                        currentIndex: controller.classLevelIndex
                        onActivated: index => controller.classLevelIndex = index
                    }
                    AppTextField {
                        id: passwordField
                        objectName: "passwordField"
                        Layout.fillWidth: true
                        label: "Password"
                        password: true
                        revealed: !controller.passwordHidden
                        onRevealedChanged: controller.passwordHidden = !revealed
                        text: controller.password
                        errorText: controller.passwordError
                        onEdited: controller.password = text
                        onAccepted: controller.enterPressed("password")
                    }
                    AppTextField {
                        id: confirmField
                        objectName: "confirmPasswordField"
                        Layout.fillWidth: true
                        visible: controller.createAccount
                        label: "Confirm Password"
                        // Hidden together with the password field, by its button.
                        field.echoMode: controller.passwordHidden ? TextInput.Password : TextInput.Normal
                        text: controller.confirmPassword
                        errorText: controller.confirmPasswordError
                        onEdited: controller.confirmPassword = text
                        onAccepted: controller.enterPressed("confirmPassword")
                    }

                    AuthErrorBox {
                        id: errorBox
                        objectName: "authErrorBox"
                        Layout.fillWidth: true
                        text: controller.errorMessage
                    }

                    AppButton {
                        id: submitButton
                        objectName: "submitButton"
                        Layout.fillWidth: true
                        text: controller.submitText
                        enabled: !controller.busy
                        onClicked: controller.submit()
                    }
                    AppButton {
                        objectName: "guestButton"
                        Layout.alignment: Qt.AlignHCenter
                        kind: "text"
                        text: "Or continue as Guest without signing in"
                        onClicked: controller.continueAsGuest()
                    }
                }
            }
        }
    }
}
