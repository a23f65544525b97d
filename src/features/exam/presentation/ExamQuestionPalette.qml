pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvane

// The question navigator: summary, legend and one numbered cell per question, five a row.
// cells: the screen controller's paletteCells (number, answered, flagged, current).
ColumnLayout {
    id: navigator
    property LiveListModel cells
    property string summary
    property var lookPalette: ({})
    property string cellPrefix: "paletteCell_"
    signal cellClicked(int index)

    spacing: Theme.spaceM

    Text {
        text: "Question Navigator"
        color: Theme.text
        font.pixelSize: Theme.fontSubtitle
        font.weight: Font.Bold
    }
    Text {
        objectName: "paletteSummary"
        Layout.fillWidth: true
        text: navigator.summary
        wrapMode: Text.Wrap
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSmall
    }
    Flow {
        Layout.fillWidth: true
        spacing: Theme.spaceM
        Repeater {
            model: [
                { "label": "Current", "fill": navigator.lookPalette.currentCell },
                { "label": "Answered", "fill": navigator.lookPalette.answeredCell },
                { "label": "Flagged", "fill": navigator.lookPalette.flagged },
                { "label": "Unanswered", "fill": "white" }
            ]
            Row {
                id: legendEntry
                required property var modelData
                spacing: 5
                Rectangle {
                    width: 12
                    height: 12
                    radius: 3
                    anchors.verticalCenter: parent.verticalCenter
                    color: legendEntry.modelData.fill
                    border.width: legendEntry.modelData.label === "Unanswered" ? 1 : 0
                    border.color: navigator.lookPalette.border
                }
                Text {
                    text: legendEntry.modelData.label
                    color: Theme.textSecondary
                    font.pixelSize: Theme.fontCaption
                }
            }
        }
    }
    Grid {
        id: grid
        // Exactly the navigator's width, in whole pixels: the fifth column's right border must not
        // fall outside the clipped side panel.
        Layout.preferredWidth: navigator.width
        Layout.maximumWidth: navigator.width
        columns: 5
        spacing: 8
        readonly property real cellWidth: Math.max(36, Math.floor((navigator.width - 4 * spacing) / 5))
        Repeater {
            model: navigator.cells
            Rectangle {
                id: cell
                required property int index
                required property int number
                required property bool answered
                required property bool flagged
                required property bool current
                readonly property string kind: current ? "current" : flagged ? "flagged"
                                              : answered ? "answered" : "unanswered"
                objectName: navigator.cellPrefix + number
                // Tab reaches the cells, arrow keys move in the grid, Space or Enter opens one.
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Question " + number + (answered ? ", answered" : ", not answered")
                                 + (flagged ? ", flagged" : "") + (current ? ", current" : "")
                Accessible.onPressAction: navigator.cellClicked(cell.index)
                Keys.onSpacePressed: navigator.cellClicked(cell.index)
                Keys.onReturnPressed: navigator.cellClicked(cell.index)
                Keys.onEnterPressed: navigator.cellClicked(cell.index)
                Keys.onLeftPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(cell, false)
                Keys.onRightPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(cell, true)
                Keys.onUpPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(cell, false, grid.columns)
                Keys.onDownPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(cell, true, grid.columns)
                width: grid.cellWidth
                height: Math.max(40, Math.round(Theme.fontLabel * 2.4))
                radius: 8
                color: kind === "current" ? navigator.lookPalette.currentCell
                     : kind === "flagged" ? navigator.lookPalette.flagged
                     : kind === "answered" ? navigator.lookPalette.answeredCell : "white"
                border.width: kind === "current" ? 3 : kind === "unanswered" ? 1 : 0
                border.color: kind === "current" ? Qt.darker(color, 1.6) : navigator.lookPalette.border
                Text {
                    anchors.centerIn: parent
                    text: cell.number
                    color: cell.kind === "current" ? navigator.lookPalette.onCurrent
                         : cell.kind === "flagged" ? navigator.lookPalette.onFlagged
                         : cell.kind === "answered" ? navigator.lookPalette.onAnswered : Theme.text
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.Bold
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: navigator.cellClicked(cell.index)
                }
                FocusRing { shown: cell.activeFocus; targetRadius: cell.radius; inset: true }
            }
        }
    }
}
