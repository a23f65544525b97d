pragma ComponentBehavior: Bound

import QtQuick
import Orvane

// An icon of the exam screen: any IconItem name, plus the few shapes only the exam uses
// ("chevron-left", "flag-filled", "grid").
Item {
    id: glyph
    property string name
    property color color: Theme.text

    implicitWidth: Theme.iconMedium
    implicitHeight: Theme.iconMedium

    IconItem {
        anchors.fill: parent
        visible: glyph.name !== "flag-filled" && glyph.name !== "grid"
        name: glyph.name === "chevron-left" ? "chevron-right" : visible ? glyph.name : ""
        rotation: glyph.name === "chevron-left" ? 180 : 0
        color: glyph.color
    }

    Canvas {
        id: flag
        anchors.fill: parent
        visible: glyph.name === "flag-filled"
        onPaint: {
            const ctx = getContext("2d")
            const s = width / 24
            ctx.reset()
            ctx.fillStyle = glyph.color
            ctx.strokeStyle = glyph.color
            ctx.lineWidth = 2 * s
            ctx.beginPath()
            ctx.moveTo(5 * s, 22 * s)
            ctx.lineTo(5 * s, 3 * s)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(5 * s, 4 * s)
            ctx.lineTo(19 * s, 4 * s)
            ctx.lineTo(16 * s, 8.5 * s)
            ctx.lineTo(19 * s, 13 * s)
            ctx.lineTo(5 * s, 13 * s)
            ctx.closePath()
            ctx.fill()
        }
        Connections {
            target: glyph
            function onColorChanged() { flag.requestPaint() }
        }
    }

    Grid {
        anchors.centerIn: parent
        visible: glyph.name === "grid"
        columns: 2
        spacing: glyph.width / 8
        Repeater {
            model: 4
            Rectangle {
                width: glyph.width * 0.36
                height: width
                radius: 1.5
                color: glyph.color
            }
        }
    }
}
