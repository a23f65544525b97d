import QtQuick
import QtQuick.Controls
import Orvane

// A round 44 × 44 button showing only an icon; toolTipText names it on hover (and for
// screen readers).
AbstractButton {
    id: control
    property string iconName
    property color color: Theme.textSecondary
    property string toolTipText

    implicitWidth: Theme.buttonMinSize
    implicitHeight: Theme.buttonMinSize
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: toolTipText
    // Enter presses it too, not only Space.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    ToolTip.visible: hovered && toolTipText !== ""
    ToolTip.delay: 500
    ToolTip.text: toolTipText

    contentItem: Item {
        IconItem {
            anchors.centerIn: parent
            width: Theme.iconLarge
            height: Theme.iconLarge
            name: control.iconName
            color: control.enabled ? control.color : Theme.textMuted
        }
    }

    background: Rectangle {
        radius: width / 2
        color: control.down ? Qt.alpha(control.color, 0.14)
             : control.hovered ? Qt.alpha(control.color, 0.08) : "transparent"
        FocusRing { shown: control.visualFocus; targetRadius: width / 2 }
    }
}
