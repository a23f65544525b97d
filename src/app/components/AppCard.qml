import QtQuick
import QtQuick.Controls
import Orvane

// A flat white card: 1-unit border, radius 12, padded. Put one child in it (usually a
// layout with anchors.fill: parent); the card takes that child's implicit size.
Pane {
    id: card
    property color color: Theme.surface
    property color borderColor: Theme.divider
    property real radius: Theme.cardRadius

    padding: Theme.cardPadding

    background: Rectangle {
        color: card.color
        radius: card.radius
        border.width: 1
        border.color: card.borderColor
    }
}
