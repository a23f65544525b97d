import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// A labelled drop-down in the look of the app's text fields.
ColumnLayout {
    id: root
    property string label
    property alias model: box.model
    property alias currentIndex: box.currentIndex
    property alias box: box
    signal activated(int index)

    spacing: 6

    Text {
        Layout.fillWidth: true
        text: root.label
        font.pixelSize: Theme.fontLabel
        font.weight: Font.DemiBold
        color: Theme.text
    }

    ComboBox {
        id: box
        objectName: "classLevelBox"
        Layout.fillWidth: true
        implicitHeight: Theme.buttonMinSize
        font.pixelSize: Theme.fontBody
        leftPadding: Theme.fieldPadding
        Accessible.name: root.label
        onActivated: index => root.activated(index)

        contentItem: Text {
            leftPadding: 0
            text: box.displayText
            font: box.font
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        indicator: IconItem {
            x: box.width - width - Theme.fieldPadding
            y: (box.height - height) / 2
            width: Theme.iconMedium
            height: Theme.iconMedium
            name: "chevron-down"
            color: Theme.textSecondary
        }
        background: Rectangle {
            radius: Theme.buttonRadius
            color: Theme.surface
            border.width: box.activeFocus ? Theme.fieldBorderFocusedWidth : 1
            border.color: box.activeFocus ? Theme.fieldBorderFocused : Theme.fieldBorder
            FocusRing { shown: box.visualFocus; targetRadius: Theme.buttonRadius }
        }
    }
}
