import QtQuick
import QtQuick.Layouts
import Orvane

// Settings: which program this is.
AppCard {
    objectName: "aboutCard"

    RowLayout {
        anchors.fill: parent
        spacing: Theme.spaceM
        IconItem {
            Layout.preferredWidth: Theme.iconLarge
            Layout.preferredHeight: Theme.iconLarge
            Layout.alignment: Qt.AlignTop
            name: "info"
            color: Theme.primary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "aboutTitle"
                Layout.fillWidth: true
                text: "Orvane Offline Platform \u2022 v1.0.0"
                wrapMode: Text.Wrap
                color: Theme.text
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: "100% offline \u2022 SQLite local persistence \u2022 Light mode"
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
            }
        }
    }
}
