import QtQuick
import QtQuick.Layouts
import Orvane

// "Leave Timed Exam?": the clock keeps running on the wall clock after leaving.
DialogFrame {
    id: dialog
    objectName: "leaveDialog"
    property bool confirmed: false
    signal answeredWith(bool yes)

    title: "Leave Timed Exam?"
    preferredWidth: 460

    function finish(yes) {
        confirmed = yes
        close()
    }
    onAboutToShow: confirmed = false
    onClosed: answeredWith(confirmed)

    Text {
        objectName: "leaveText"
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        text: "Your selected answers are saved, but the timed exam clock continues running in real time and auto-submits when time expires."
        color: Theme.textSecondary
        font.pixelSize: Theme.fontBody
    }

    buttons: [
        AppButton {
            objectName: "stayButton"
            kind: "outlined"
            text: "Stay in Exam"
            onClicked: dialog.finish(false)
        },
        AppButton {
            objectName: "leaveConfirmButton"
            accent: Theme.error
            text: "Leave Exam"
            onClicked: dialog.finish(true)
        }
    ]
}
