import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// An outlined text field, filled white, with an optional label above and an error line
// below (the outline turns red while errorText is set). password hides the text and adds
// a show/hide button.
ColumnLayout {
    id: root
    property string label
    property string errorText
    property bool password: false
    // View state of the show/hide button only; the text itself belongs to the owner.
    property bool revealed: false
    property alias text: input.text
    property alias placeholderText: input.placeholderText
    property alias readOnly: input.readOnly
    property alias maximumLength: input.maximumLength
    property alias validator: input.validator
    property alias inputMethodHints: input.inputMethodHints
    property alias field: input
    signal accepted()
    signal edited()

    spacing: 6

    Text {
        objectName: "fieldLabel"
        Layout.fillWidth: true
        visible: root.label !== ""
        text: root.label
        font.pixelSize: Theme.fontLabel
        font.weight: Font.DemiBold
        color: Theme.text
        elide: Text.ElideRight
    }

    TextField {
        id: input
        objectName: "fieldInput"
        Layout.fillWidth: true
        leftPadding: Theme.fieldPadding
        rightPadding: Theme.fieldPadding + (root.password ? reveal.width : 0)
        topPadding: 12
        bottomPadding: 12
        font.pixelSize: Theme.fontBody
        color: Theme.text
        placeholderTextColor: Theme.textMuted
        selectionColor: "#BFD3EE"
        selectedTextColor: Theme.text
        echoMode: root.password && !root.revealed ? TextInput.Password : TextInput.Normal
        // Named by its label. A hidden (password) field reports no name, only its description,
        // which Qt fills with the placeholder; there the label leads the description.
        readonly property string spokenLabel: root.label !== "" ? root.label : placeholderText
        readonly property string hiddenDescription: placeholderText !== "" && root.label !== ""
                                                    ? root.label + ", " + placeholderText : spokenLabel
        Accessible.name: spokenLabel
        Accessible.onDescriptionChanged: {
            if (echoMode !== TextInput.Normal && Accessible.description !== hiddenDescription)
                Accessible.description = hiddenDescription
        }
        onEchoModeChanged: () => Accessible.description = echoMode !== TextInput.Normal ? hiddenDescription : placeholderText
        onAccepted: root.accepted()
        onTextEdited: root.edited()

        background: Rectangle {
            implicitWidth: 200
            implicitHeight: Theme.buttonMinSize
            radius: Theme.buttonRadius
            color: input.enabled ? Theme.surface : Theme.background
            border.width: root.errorText !== "" || input.activeFocus ? Theme.fieldBorderFocusedWidth : 1
            border.color: root.errorText !== "" ? Theme.error
                        : input.activeFocus ? Theme.fieldBorderFocused : Theme.fieldBorder
            FocusRing { shown: input.activeFocus; targetRadius: Theme.buttonRadius }
        }

        IconButton {
            id: reveal
            objectName: "revealButton"
            visible: root.password
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: root.revealed ? "eye-off" : "eye"
            toolTipText: root.revealed ? "Hide password" : "Show password"
            focusPolicy: Qt.NoFocus
            onClicked: root.revealed = !root.revealed
        }
    }

    Text {
        objectName: "fieldError"
        Layout.fillWidth: true
        visible: root.errorText !== ""
        text: root.errorText
        font.pixelSize: Theme.fontSmall
        color: Theme.error
        wrapMode: Text.Wrap
    }
}
