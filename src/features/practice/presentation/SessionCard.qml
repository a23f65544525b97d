import QtQuick
import QtQuick.Layouts
import Orvane

// One paper in the dashboard lists: a leading badge (its children), title, subtitle and
// the card's buttons (assign buttons: [...]). A delegate of the session lists: title and
// subtitle come from the row.
AppCard {
    id: card
    required property string title
    required property string subtitle
    default property alias badge: badgeHolder.data
    property alias buttons: buttonRow.data

    padding: Theme.spaceL

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spaceM
        Item {
            id: badgeHolder
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "sessionTitle"
                Layout.fillWidth: true
                text: card.title
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "sessionSubtitle"
                Layout.fillWidth: true
                text: card.subtitle
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.fontLabel
            }
        }
        RowLayout {
            id: buttonRow
            spacing: Theme.spaceXs
        }
    }
}
