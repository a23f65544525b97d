import QtQuick
import Orvane

// The keyboard-focus outline of a control: a 2-px ring just outside its shape over a 2-px
// light band, so it stands out on light pages and dark bars alike and never relies on a
// colour change alone. Put it inside the control's background and bind shown to visualFocus.
Rectangle {
    id: ring
    property bool shown: false
    // The radius of the shape it goes round.
    property real targetRadius: 0
    // Drawn just inside the shape, for rows of a clipped list where outside would be cut off.
    property bool inset: false

    objectName: "focusRing"
    visible: shown
    anchors.fill: parent
    anchors.margins: inset ? 0 : -4
    radius: targetRadius > 0 ? targetRadius + (inset ? 0 : 4) : 0
    color: "transparent"
    border.width: 2
    border.color: Theme.focusRing

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        radius: ring.radius > 0 ? ring.radius - 2 : 0
        color: "transparent"
        border.width: 2
        border.color: Theme.focusRingHalo
    }
}
