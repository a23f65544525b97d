import QtQuick
import QtQuick.Layouts
import Orvane

// "Submit CBT Session?": the answered count and what is left; R or Escape returns to the
// exam, Y submits. Only its buttons and keys close it.
DialogFrame {
    id: dialog
    objectName: "submitDialog"
    property int answered
    property int total
    property bool confirmed: false
    readonly property int unanswered: total - answered
    // Called once when it closes, with whether the student confirmed.
    signal answeredWith(bool yes)

    title: "Submit CBT Session?"
    closeOnOutsideClick: false
    preferredWidth: 440

    function finish(yes) {
        confirmed = yes
        close()
    }
    onAboutToShow: confirmed = false
    onClosed: answeredWith(confirmed)

    Item {
        id: keys
        objectName: "submitDialogKeys"
        focus: true
        Layout.preferredHeight: 0
        Keys.onPressed: event => {
            event.accepted = true
            if (event.isAutoRepeat) return
            if (event.key === Qt.Key_R || event.key === Qt.Key_Escape) dialog.finish(false)
            else if (event.key === Qt.Key_Y) dialog.finish(true)
        }
    }
    Text {
        objectName: "submitAnsweredText"
        Layout.fillWidth: true
        text: "Answered: " + dialog.answered + " of " + dialog.total
        color: Theme.text
        font.pixelSize: Theme.fontSubtitle
        font.weight: Font.DemiBold
    }
    Text {
        objectName: "submitLeftText"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: dialog.unanswered <= 0 ? "All questions have been answered."
                                     : "You still have " + dialog.unanswered + " unanswered question(s)."
        color: dialog.unanswered <= 0 ? Theme.secondary : Theme.amber
        font.pixelSize: Theme.fontBody
    }
    Text {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: "Shortcuts: Press R to Return to exam, or Y to Confirm submission."
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSmall
    }

    buttons: [
        AppButton {
            objectName: "submitReturnButton"
            kind: "outlined"
            focusPolicy: Qt.NoFocus
            text: "Return (R)"
            onClicked: dialog.finish(false)
        },
        AppButton {
            objectName: "submitConfirmButton"
            accent: Theme.secondary
            focusPolicy: Qt.NoFocus
            text: "Yes, Submit (Y)"
            onClicked: dialog.finish(true)
        }
    ]
}
