import QtQuick
import Orvane

// An icon button showing two overlapping sheets: "copy".
IconButton {
    id: control
    Rectangle {
        x: control.width / 2 - 7
        y: control.height / 2 - 9
        width: 12
        height: 14
        radius: 2
        color: "transparent"
        border.width: 2
        border.color: control.color
    }
    Rectangle {
        x: control.width / 2 - 3
        y: control.height / 2 - 5
        width: 12
        height: 14
        radius: 2
        color: Theme.primaryContainer
        border.width: 2
        border.color: control.color
    }
}
