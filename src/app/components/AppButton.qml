import QtQuick
import QtQuick.Controls
import Orvane

// The app's button: kind "filled", "outlined", "tonal" or "text"; at least 44 × 44,
// radius 10, semi-bold label.
Button {
    id: control
    property string kind: "filled"
    property color accent: Theme.primary
    property color tonalBackground: Theme.primaryContainer

    implicitHeight: Math.max(Theme.buttonMinSize, implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: Math.max(Theme.buttonMinSize, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: kind === "text" ? 12 : 18
    rightPadding: leftPadding
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontBody
    font.weight: Theme.buttonWeight

    contentItem: Text {
        text: control.text
        font: control.font
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: !control.enabled ? Theme.textSecondary
             : control.kind === "filled" ? "white" : control.accent
    }

    background: Rectangle {
        radius: Theme.buttonRadius
        color: {
            if (control.kind === "filled")
                return control.enabled ? (control.down ? Qt.darker(control.accent, 1.2) : control.accent) : Theme.divider
            if (control.kind === "tonal")
                return control.down ? Qt.darker(control.tonalBackground, 1.08) : control.tonalBackground
            return control.down || control.hovered ? Qt.rgba(0, 0, 0, 0.05) : "transparent"
        }
        border.width: control.kind === "outlined" ? 1 : 0
        border.color: control.enabled ? control.accent : Theme.fieldBorder
    }
}
