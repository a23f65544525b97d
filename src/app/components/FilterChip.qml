import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// An on/off filter that shows a check mark while on. The owner binds checked to its
// controller and toggles it there on clicked; a click never flips checked by itself.
AbstractButton {
    id: chip
    property color accent: Theme.primary
    property color checkedBackground: Theme.primaryContainer
    readonly property color contentColor: !enabled ? Theme.textMuted : checked ? accent : Theme.text

    checkable: false
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitHeight: Theme.chipHeight
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: checked ? 10 : 14
    rightPadding: 14
    font.pixelSize: Theme.fontLabel
    font.weight: Font.DemiBold
    Accessible.role: Accessible.CheckBox
    Accessible.checked: checked
    Accessible.name: text
    // Enter presses it too, not only Space.
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()
    // Arrow keys move along the group (the chips beside it).
    Keys.onLeftPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(chip, false)
    Keys.onUpPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(chip, false)
    Keys.onRightPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(chip, true)
    Keys.onDownPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(chip, true)

    contentItem: RowLayout {
        spacing: 6
        IconItem {
            objectName: "checkMark"
            visible: chip.checked
            name: "check"
            color: chip.contentColor
            Layout.preferredWidth: Theme.iconSmall
            Layout.preferredHeight: Theme.iconSmall
        }
        Text {
            Layout.fillWidth: true
            text: chip.text
            font: chip.font
            color: chip.contentColor
            elide: Text.ElideRight
        }
    }

    background: Rectangle {
        radius: 8
        color: chip.checked ? chip.checkedBackground
             : chip.hovered ? Theme.background : Theme.surface
        border.width: 1
        border.color: chip.checked ? chip.accent : Theme.fieldBorder
        FocusRing { shown: chip.visualFocus; targetRadius: 8 }
    }
}
