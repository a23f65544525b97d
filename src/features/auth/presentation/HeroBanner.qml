import QtQuick
import QtQuick.Layouts
import Orvane

// The navy welcome panel with its gold bottom edge: the exam pills with the live question
// count, the heading and the welcome text.
Rectangle {
    id: hero
    objectName: "heroBanner"
    required property HomeScreenController controller
    readonly property real padding: controller.compact ? Theme.spaceXl : Theme.spaceXxl

    // The gold shows below the navy panel as its bottom edge.
    color: Theme.tertiary
    radius: 16
    implicitHeight: column.implicitHeight + 2 * padding + edge.height

    Rectangle {
        id: panel
        anchors.fill: parent
        anchors.bottomMargin: edge.height
        color: Theme.primary
        radius: hero.radius
        clip: true

        IconItem {
            id: decoration
            // A large, faint mortarboard for depth, partly cut off by the right edge; only
            // where the text leaves room for it.
            visible: hero.controller.cardsSideBySide
            x: parent.width - 124
            anchors.verticalCenter: parent.verticalCenter
            width: 190
            height: 190
            name: "school"
            color: Theme.textOnPrimary
            opacity: 0.07
        }
    }

    Item {
        id: edge
        height: 5
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: hero.padding
        // Keep the text clear of the decoration.
        anchors.rightMargin: decoration.visible ? panel.width - decoration.x : hero.padding
        spacing: Theme.spaceL

        Flow {
            Layout.fillWidth: true
            spacing: Theme.spaceS
            Pill {
                objectName: "levelPill"
                text: "Junior WAEC (BECE) • JSS 1–3"
                iconName: "book"
                color: Theme.pillOnPrimary
                textColor: Theme.textOnPrimary
            }
            Pill {
                objectName: "seniorPill"
                text: "Senior WAEC & JAMB Ready"
                iconName: "school"
                color: Theme.pillOnPrimary
                textColor: Theme.textOnPrimary
            }
            Pill {
                objectName: "countPill"
                text: hero.controller.countPillText
                color: Theme.tertiary
                textColor: Theme.primary
            }
        }

        Text {
            objectName: "heroHeading"
            Layout.fillWidth: true
            Layout.topMargin: Theme.spaceXs
            text: "Practice Real Nigerian CBT Exams — Completely Offline"
            wrapMode: Text.Wrap
            color: Theme.textOnPrimary
            font.pixelSize: hero.controller.compact ? Theme.fontHeading : Theme.fontDisplay
            font.weight: Font.Bold
            lineHeight: 1.1
        }

        Text {
            objectName: "welcomeText"
            Layout.fillWidth: true
            Layout.maximumWidth: 780
            text: hero.controller.welcomeText
            wrapMode: Text.Wrap
            color: Theme.textOnPrimaryMuted
            font.pixelSize: Theme.fontSubtitle
            lineHeight: 1.25
        }
    }
}
