import QtQuick
import QtQuick.Layouts
import Orvane

// The notice at the bottom of the window, with its optional action; what it shows and
// for how long is decided by the C++ Notices service.
Rectangle {
    id: bar
    objectName: "noticeBar"
    property Notices notices

    visible: notices && notices.visible
    height: visible ? row.implicitHeight + 20 : 0
    color: Theme.noticeBackground

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 12
        IconItem {
            Layout.preferredWidth: Theme.iconMedium
            Layout.preferredHeight: Theme.iconMedium
            name: "info"
            color: Theme.textOnPrimaryMuted
        }
        Text {
            objectName: "noticeText"
            Layout.fillWidth: true
            text: bar.notices ? bar.notices.text : ""
            color: "white"
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontBody
        }
        AppButton {
            objectName: "noticeAction"
            visible: bar.notices && bar.notices.actionText !== ""
            kind: "text"
            accent: "#FCD34D"
            text: bar.notices ? bar.notices.actionText : ""
            onClicked: bar.notices.triggerAction()
        }
        AppButton {
            objectName: "noticeDismiss"
            visible: bar.notices && bar.notices.persistent
            kind: "text"
            accent: "white"
            text: "Dismiss"
            onClicked: bar.notices.dismiss()
        }
    }
}
