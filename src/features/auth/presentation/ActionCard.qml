import QtQuick
import QtQuick.Layouts
import Orvane

// One of the home screen's ways in: icon in a tinted square, badge, title, description and
// a full-width button in the card's accent colour. card is one entry of the controller's
// cards; activated(kind) is the button.
AppCard {
    id: root
    required property var card
    signal activated(string kind)
    readonly property color accent: root.card.tone === "secondary" ? Theme.secondary
                                  : root.card.tone === "blue" ? Theme.blue : Theme.primary
    readonly property color accentBackground: root.card.tone === "secondary" ? Theme.secondaryContainer
                                            : root.card.tone === "blue" ? Theme.blueContainer : Theme.primaryContainer

    objectName: "card_" + card.kind
    padding: Theme.spaceXl

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceM

        // Anchored rather than a row layout: the row kept the badge's first width when the
        // text size arrived during start-up.
        Item {
            Layout.fillWidth: true
            implicitHeight: Math.max(iconBox.height, badge.implicitHeight)
            Rectangle {
                id: iconBox
                width: 48
                height: 48
                radius: 12
                color: root.accentBackground
                IconItem {
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    name: root.card.icon
                    color: root.accent
                }
            }
            Pill {
                id: badge
                objectName: "cardBadge_" + root.card.kind
                anchors.right: parent.right
                anchors.top: parent.top
                width: Math.min(implicitWidth, parent.width - iconBox.width - Theme.spaceM)
                text: root.card.badge
                color: root.accentBackground
                textColor: root.accent
            }
        }

        Text {
            objectName: "cardTitle_" + root.card.kind
            Layout.fillWidth: true
            Layout.topMargin: Theme.spaceXs
            text: root.card.title
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }

        Text {
            objectName: "cardDescription_" + root.card.kind
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: root.card.description
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignTop
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
            lineHeight: 1.25
        }

        AppButton {
            objectName: "cardButton_" + root.card.kind
            Layout.fillWidth: true
            Layout.topMargin: Theme.spaceXs
            text: root.card.buttonText
            accent: root.accent
            onClicked: root.activated(root.card.kind)
        }
    }
}
