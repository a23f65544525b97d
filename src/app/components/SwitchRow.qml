import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// A setting row: label, secondary text and a switch; the whole row is one click target.
// The owner binds checked to its controller and sets it there on clicked; a click never
// flips checked by itself.
AbstractButton {
    id: row
    property string secondaryText
    property color accent: Theme.secondary

    checkable: false
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 12
    font.pixelSize: Theme.fontBody
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(Theme.buttonMinSize, implicitContentHeight + topPadding + bottomPadding)
    Accessible.role: Accessible.CheckBox
    Accessible.checked: checked
    Accessible.name: text
    Accessible.description: secondaryText
    // Enter presses it too, not only Space.
    Keys.onReturnPressed: row.clicked()
    Keys.onEnterPressed: row.clicked()

    contentItem: RowLayout {
        spacing: 16
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.text
                font.family: row.font.family
                font.pixelSize: row.font.pixelSize
                font.weight: Font.DemiBold
                color: row.enabled ? Theme.text : Theme.textMuted
                wrapMode: Text.Wrap
            }
            Text {
                Layout.fillWidth: true
                visible: row.secondaryText !== ""
                text: row.secondaryText
                font.family: row.font.family
                font.pixelSize: Theme.fontLabel
                color: Theme.textSecondary
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            objectName: "switchTrack"
            implicitWidth: 44
            implicitHeight: 24
            radius: height / 2
            color: !row.enabled ? Theme.divider : row.checked ? row.accent : Theme.fieldBorder
            Rectangle {
                width: 18
                height: 18
                radius: 9
                y: 3
                x: row.checked ? parent.width - width - 3 : 3
                color: Theme.surface
                Behavior on x { NumberAnimation { duration: 120 } }
            }
        }
    }

    background: Rectangle {
        radius: Theme.buttonRadius
        color: row.down ? Theme.divider : row.hovered ? Theme.background : "transparent"
        FocusRing { shown: row.visualFocus; targetRadius: Theme.buttonRadius }
    }
}
