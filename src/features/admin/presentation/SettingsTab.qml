import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Console tab 5: the settings, one card each in a scrolling column.
Item {
    id: tab
    objectName: "settingsTab"

    SettingsController {
        id: settingsController
    }

    Flickable {
        id: flick
        objectName: "settingsPage"
        anchors.fill: parent
        contentHeight: cards.implicitHeight + 2 * Theme.pagePadding
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: cards
            width: Math.min(720, flick.width - 2 * Theme.pagePadding)
            x: (flick.width - width) / 2
            y: Theme.pagePadding
            spacing: Theme.spaceL

            BrandingCard {
                Layout.fillWidth: true
                settings: settingsController
            }
            AdminPinCard {
                Layout.fillWidth: true
                settings: settingsController
            }
            AboutCard {
                Layout.fillWidth: true
            }
            BackupsCard {
                Layout.fillWidth: true
            }
            AccessibilityCard {
                Layout.fillWidth: true
            }
        }
    }
}
