import QtQuick
import Orvane

// Keeps the control with the keyboard focus in sight: when Tab moves the focus to a control
// scrolled out of its page (or out of a list), every scrolling area around it moves just
// enough to show it with a little room.
Item {
    id: keeper
    readonly property Item focused: Window.window ? Window.window.activeFocusItem : null
    readonly property real room: Theme.spaceL

    onFocusedChanged: () => { if (keeper.focused) Qt.callLater(keeper.reveal, keeper.focused) }

    function reveal(item) {
        if (!item || !item.visible) return
        for (let area = item.parent; area; area = area.parent) {
            // Any Flickable (pages, lists): it scrolls its contentItem.
            if (area.contentItem === undefined || area.contentY === undefined || !area.interactive) continue
            const content = area.contentItem
            const top = item.mapToItem(content, 0, 0).y
            const bottom = top + item.height
            const first = area.contentY
            const last = first + area.height
            const most = Math.max(area.originY, area.originY + area.contentHeight - area.height)
            if (bottom + room > last)
                area.contentY = Math.min(most, Math.max(first, bottom + room - area.height))
            if (top - room < area.contentY)
                area.contentY = Math.max(area.originY, top - room)
        }
    }
}
