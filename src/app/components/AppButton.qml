import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// The app's button: kind "filled", "outlined", "tonal" or "text", with an optional leading
// icon; at least 44 × 44, radius 10, semi-bold label.
Button {
    id: control
    property string kind: "filled"
    property string iconName
    property color accent: Theme.primary
    property color tonalBackground: Theme.primaryContainer
    // The text on a filled button; a light accent (the gold) needs dark text to be read.
    property color textOnAccent: Theme.textOnPrimary
    readonly property color contentColor: !enabled ? Theme.textMuted
                                        : kind === "filled" ? textOnAccent : accent

    implicitHeight: Math.max(Theme.buttonMinSize, implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: Math.max(Theme.buttonMinSize, implicitContentWidth + leftPadding + rightPadding)
    leftPadding: kind === "text" ? 12 : 18
    rightPadding: leftPadding
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: Theme.fontBody
    font.weight: Theme.buttonWeight
    Accessible.name: text
    // Enter presses it too, not only Space.
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    // The row is reached as the only child: an id inside contentItem would stop its deferral.
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        RowLayout {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 8
            IconItem {
                visible: control.iconName !== ""
                name: control.iconName
                color: control.contentColor
                Layout.preferredWidth: Theme.iconMedium
                Layout.preferredHeight: Theme.iconMedium
            }
            Text {
                Layout.fillWidth: true
                text: control.text
                font: control.font
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: control.contentColor
            }
        }
    }

    background: Rectangle {
        radius: Theme.buttonRadius
        color: {
            if (control.kind === "filled")
                return !control.enabled ? Theme.divider
                     : control.down ? Qt.darker(control.accent, 1.25)
                     : control.hovered ? Qt.darker(control.accent, 1.1) : control.accent
            if (control.kind === "tonal")
                return control.down || control.hovered ? Qt.darker(control.tonalBackground, 1.06) : control.tonalBackground
            return control.down ? Qt.alpha(control.accent, 0.12)
                 : control.hovered ? Qt.alpha(control.accent, 0.06) : "transparent"
        }
        border.width: control.kind === "outlined" ? 1 : 0
        border.color: Theme.fieldBorder
        FocusRing { shown: control.visualFocus; targetRadius: Theme.buttonRadius }
    }
}
