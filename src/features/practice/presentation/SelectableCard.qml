import QtQuick
import QtQuick.Controls
import Orvane

// A card that is chosen by clicking it, highlighted (accent border on the tint) while
// selected. The owner sets contentItem; the card sizes itself to it.
AbstractButton {
    id: card
    property bool selected: false
    property color accent: Theme.primary
    property color tint: Theme.primaryContainer
    property real selectedBorderWidth: 2

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 14
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected
    // Enter chooses it too, and arrow keys move along the cards beside it.
    Keys.onReturnPressed: card.clicked()
    Keys.onEnterPressed: card.clicked()
    Keys.onLeftPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(card, false)
    Keys.onUpPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(card, false)
    Keys.onRightPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(card, true)
    Keys.onDownPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(card, true)

    background: Rectangle {
        radius: Theme.cardRadius
        color: card.selected ? card.tint : card.hovered && card.enabled ? Theme.background : Theme.surface
        border.width: card.selected ? card.selectedBorderWidth : 1
        border.color: card.selected ? card.accent : Theme.fieldBorder
        opacity: card.enabled ? 1 : 0.7
        FocusRing { shown: card.visualFocus; targetRadius: Theme.cardRadius }
    }
}
