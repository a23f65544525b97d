pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Step 4: the WAEC or JAMB look, each card previewing its header colours.
SetupStep {
    id: step
    required property PracticeSetupController controller

    number: 4
    title: "Choose Nigerian CBT Interface Look"

    GridLayout {
        Layout.fillWidth: true
        columns: step.controller.cardsSideBySide ? 2 : 1
        columnSpacing: Theme.spaceM
        rowSpacing: Theme.spaceM
        Repeater {
            model: step.controller.looks
            SelectableCard {
                id: lookCard
                required property var modelData
                objectName: "look_" + lookCard.modelData.id
                Accessible.name: lookCard.modelData.label
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                selected: lookCard.modelData.id === step.controller.lookId
                accent: lookCard.modelData.primary
                tint: lookCard.modelData.tint
                selectedBorderWidth: 3
                onClicked: step.controller.selectLook(lookCard.modelData.id)
                contentItem: ColumnLayout {
                    spacing: Theme.spaceS
                    Rectangle {
                        objectName: "lookPreview"
                        Layout.fillWidth: true
                        implicitHeight: 22
                        radius: 4
                        color: lookCard.modelData.header
                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: 4
                            color: lookCard.modelData.accent
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            objectName: "lookLabel"
                            Layout.fillWidth: true
                            text: lookCard.modelData.label
                            color: lookCard.modelData.primary
                            font.pixelSize: Theme.fontSubtitle
                            font.weight: Font.Bold
                        }
                        IconItem {
                            objectName: "lookCheck"
                            visible: lookCard.selected
                            Layout.preferredWidth: Theme.iconMedium
                            Layout.preferredHeight: Theme.iconMedium
                            name: "check"
                            color: lookCard.modelData.primary
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: lookCard.modelData.description
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontLabel
                    }
                }
            }
        }
    }
}
