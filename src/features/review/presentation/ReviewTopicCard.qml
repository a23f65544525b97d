pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Orvane

// One bar per topic, weakest first; the bar's colour carries the band.
AppCard {
    id: card
    objectName: "topicCard"
    property var topics: []

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceM
        ReviewText {
            Layout.fillWidth: true
            text: "Performance by Topic (Weakest Topics First)"
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.DemiBold
        }
        Repeater {
            model: card.topics
            RowLayout {
                id: topicRow
                required property var modelData
                required property int index
                objectName: "topicRow" + topicRow.index
                Layout.fillWidth: true
                spacing: Theme.spaceM
                ReviewText {
                    Layout.preferredWidth: 220
                    text: topicRow.modelData.label
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 10
                    radius: 5
                    // A light track, outlined in high contrast, so an empty bar never reads as a full one.
                    color: Theme.neutralFill
                    border.width: Theme.highContrast ? 1 : 0
                    border.color: Theme.divider
                    Rectangle {
                        width: parent.width * topicRow.modelData.fraction
                        height: parent.height
                        radius: 5
                        color: topicRow.modelData.color
                    }
                }
                ReviewText {
                    objectName: "topicFigures"
                    Layout.preferredWidth: 110
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.NoWrap
                    text: topicRow.modelData.figures
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
