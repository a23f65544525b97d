import QtQuick
import QtQuick.Controls
import Orvane

// The drop-down every screen uses: a field-like box with a chevron, the field's border and
// focus ring, and long item names elided.
ComboBox {
    id: box
    implicitHeight: Theme.buttonMinSize
    font.pixelSize: Theme.fontBody
    leftPadding: Theme.fieldPadding
    rightPadding: Theme.fieldPadding + Theme.iconMedium

    contentItem: Text {
        leftPadding: 0
        text: box.displayText
        font: box.font
        color: box.enabled ? Theme.text : Theme.textMuted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    indicator: IconItem {
        x: box.width - width - Theme.spaceS
        y: (box.height - height) / 2
        width: Theme.iconMedium
        height: Theme.iconMedium
        name: "chevron-down"
        color: Theme.textSecondary
    }
    background: Rectangle {
        implicitWidth: 160
        radius: Theme.buttonRadius
        color: box.enabled ? Theme.surface : Theme.background
        border.width: box.activeFocus ? Theme.fieldBorderFocusedWidth : 1
        border.color: box.activeFocus ? Theme.fieldBorderFocused : Theme.fieldBorder
        FocusRing { shown: box.visualFocus; targetRadius: Theme.buttonRadius }
    }
}
