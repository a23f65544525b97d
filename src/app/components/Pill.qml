import QtQuick
import QtQuick.Layouts
import Orvane

// A small rounded label with an optional leading icon; colour is the fill.
Rectangle {
    id: pill
    property string text
    property string iconName
    property color textColor: Theme.primary
    property real fontSize: Theme.fontSmall

    color: Theme.primaryContainer
    radius: height / 2
    implicitHeight: Math.max(26, row.implicitHeight + 8)
    implicitWidth: row.implicitWidth + 2 * 11

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, pill.width - 2 * 11)
        spacing: 6
        IconItem {
            visible: pill.iconName !== ""
            name: pill.iconName
            color: pill.textColor
            Layout.preferredWidth: pill.fontSize + 3
            Layout.preferredHeight: pill.fontSize + 3
        }
        Text {
            Layout.fillWidth: true
            text: pill.text
            color: pill.textColor
            elide: Text.ElideRight
            font.pixelSize: pill.fontSize
            font.weight: Font.DemiBold
        }
    }
}
