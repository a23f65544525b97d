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

    objectName: "card_" + card.kind
    padding: Theme.spaceXl

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spaceM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spaceM
            Rectangle {
                implicitWidth: 48
                implicitHeight: 48
                radius: 12
                color: root.card.accentBackground
                IconItem {
                    anchors.centerIn: parent
                    width: 26
                    height: 26
                    name: root.card.icon
                    color: root.card.accent
                }
            }
            Item { Layout.fillWidth: true }
            Pill {
                objectName: "cardBadge_" + root.card.kind
                Layout.alignment: Qt.AlignTop
                Layout.maximumWidth: root.availableWidth - 48 - Theme.spaceM
                text: root.card.badge
                color: root.card.accentBackground
                textColor: root.card.accent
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
            accent: root.card.accent
            onClicked: root.activated(root.card.kind)
        }
    }
}
