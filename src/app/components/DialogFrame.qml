import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// A modal dialog: title, content (the children) and a right-aligned button row (assign
// buttons: [AppButton {...}]). closeOnOutsideClick false keeps it open until a button or
// the owner closes it (for dialogs that must be answered).
Popup {
    id: dialog
    property string title
    property bool closeOnOutsideClick: true
    property real preferredWidth: 480
    default property alias content: body.data
    property alias buttons: buttonRow.data

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(preferredWidth, (parent ? parent.width : preferredWidth) - 2 * Theme.spaceXl)
    modal: true
    focus: true
    padding: Theme.spaceXl
    closePolicy: closeOnOutsideClick ? Popup.CloseOnEscape | Popup.CloseOnPressOutside
                                     : Popup.NoAutoClose

    Overlay.modal: Rectangle { color: Theme.scrim }

    // The control that had the keys when the dialog opened gets them back when it closes, the
    // way it had them (a ring again after a keyboard open).
    property Item opener: null
    property int openerReason: Qt.OtherFocusReason
    onAboutToShow: {
        const focused = parent && parent.Window.window ? parent.Window.window.activeFocusItem : null
        opener = focused
        openerReason = focused && focused.focusReason !== undefined ? focused.focusReason : Qt.OtherFocusReason
    }
    onClosed: {
        if (opener && opener.visible && opener.enabled) opener.forceActiveFocus(openerReason)
        opener = null
    }

    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.surface
        border.width: 1
        border.color: Theme.divider
    }

    // The popup's only child, so the popup takes its size; not assigned to contentItem, whose
    // deferral the ids inside would stop, and named explicitly since the default property
    // here is the body's.
    contentData: ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceL
        Text {
            objectName: "dialogTitle"
            Layout.fillWidth: true
            visible: dialog.title !== ""
            text: dialog.title
            font.pixelSize: Theme.fontHeadline
            font.weight: Font.Bold
            color: Theme.text
            wrapMode: Text.Wrap
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: Theme.spaceM
        }
        RowLayout {
            id: buttonRow
            objectName: "dialogButtons"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: Theme.spaceS
            spacing: Theme.spaceS
        }
    }
}
