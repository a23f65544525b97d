import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// One staged file: its name and question count, a mark for valid or not, and its delete control.
AbstractButton {
    id: chip
    property bool valid
    property bool selected
    signal removeClicked()

    hoverEnabled: true
    implicitHeight: Theme.chipHeight
    implicitWidth: row.implicitWidth + 20
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: height / 2
        color: chip.selected ? Theme.primaryContainer : Theme.surface
        border.width: 1
        border.color: chip.selected ? Theme.primary : Theme.divider
    }
    contentItem: Item {}

    RowLayout {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        spacing: 6
        IconItem {
            objectName: "chipMark"
            width: Theme.iconSmall
            height: Theme.iconSmall
            name: chip.valid ? "check-circle" : "error"
            color: chip.valid ? Theme.secondary : Theme.error
        }
        Text {
            objectName: "chipLabel"
            // A long file name is shortened in the middle, keeping its question count.
            Layout.maximumWidth: 320
            text: chip.text
            elide: Text.ElideMiddle
            color: Theme.text
            font.pixelSize: Theme.fontLabel
            font.weight: Font.DemiBold
        }
        IconButton {
            objectName: "chipRemove"
            implicitWidth: 28
            implicitHeight: 28
            iconName: "close"
            toolTipText: "Remove"
            onClicked: chip.removeClicked()
        }
    }
}
