import QtQuick
import QtQuick.Controls
import Orvane

// The exam length in minutes: a narrow outlined field with the "min" suffix inside it.
Item {
    id: root
    property alias text: input.text
    signal edited()

    implicitWidth: 120
    implicitHeight: input.implicitHeight

    TextField {
        id: input
        objectName: "fieldInput"
        anchors.fill: parent
        leftPadding: Theme.fieldPadding
        rightPadding: Theme.fieldPadding + suffix.implicitWidth + Theme.spaceXs
        topPadding: 12
        bottomPadding: 12
        font.pixelSize: Theme.fontBody
        color: Theme.text
        inputMethodHints: Qt.ImhDigitsOnly
        selectByMouse: true
        Accessible.name: "Exam Duration (minutes)"
        onTextEdited: root.edited()

        background: Rectangle {
            implicitWidth: 120
            implicitHeight: Theme.buttonMinSize
            radius: Theme.buttonRadius
            color: Theme.surface
            border.width: input.activeFocus ? Theme.fieldBorderFocusedWidth : 1
            border.color: input.activeFocus ? Theme.fieldBorderFocused : Theme.fieldBorder
        }

        Text {
            id: suffix
            anchors.right: parent.right
            anchors.rightMargin: Theme.fieldPadding
            anchors.verticalCenter: parent.verticalCenter
            text: "min"
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }
    }
}
