import QtQuick
import Orvane

// A small rounded label with an optional leading icon; colour is the fill.
Rectangle {
    id: pill
    property string text
    property string iconName
    property color textColor: Theme.primary
    property real fontSize: Theme.fontSmall

    // Widths come straight from the label's natural width: a layout in between kept the
    // width of the first text size when the size changed during start-up.
    readonly property real iconPart: pill.iconName !== "" ? icon.width + row.spacing : 0

    color: Theme.primaryContainer
    radius: height / 2
    implicitHeight: Math.max(26, label.implicitHeight + 8)
    implicitWidth: iconPart + label.implicitWidth + 2 * 11

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        IconItem {
            id: icon
            visible: pill.iconName !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: pill.iconName
            color: pill.textColor
            width: pill.fontSize + 3
            height: pill.fontSize + 3
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, Math.min(implicitWidth, pill.width - 2 * 11 - pill.iconPart))
            text: pill.text
            color: pill.textColor
            elide: Text.ElideRight
            font.pixelSize: pill.fontSize
            font.weight: Font.DemiBold
        }
    }
}
