import QtQuick
import QtQuick.Shapes

// The three line icons only these screens use ("play", "pause", "shuffle"), drawn on the
// same 24-unit grid and stroke as IconItem.
Item {
    id: glyph
    property string name
    property color color: "#0F172A"

    readonly property var paths: ({
        "play": "M 7 4.5 L 19 12 L 7 19.5 Z",
        "pause": "M 8 5 L 8 19 M 16 5 L 16 19",
        "shuffle": "M 3 7 L 7 7 C 12 7 12 17 17 17 L 21 17 M 18 14 L 21 17 L 18 20 "
                   + "M 3 17 L 7 17 C 9.5 17 10.7 14.5 12 12 M 14 8.5 C 15 7.5 15.8 7 17 7 L 21 7 "
                   + "M 18 4 L 21 7 L 18 10"
    })

    implicitWidth: 24
    implicitHeight: 24

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: Math.min(glyph.width, glyph.height) / 24
        ShapePath {
            strokeColor: glyph.color
            strokeWidth: 2
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: glyph.paths[glyph.name] || "" }
        }
    }
}
