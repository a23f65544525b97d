import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// The landing screen at "/": the top bar over a scrolling page of the hero, the setup
// callout, the three action cards and the highlights. Every rule lives in the controller.
Item {
    id: screen
    objectName: "homeScreen"

    HomeScreenController {
        id: homeController
        windowWidth: screen.width
        contentWidth: content.width
    }

    HomeTopBar {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        controller: homeController
    }

    Flickable {
        id: page
        objectName: "homeScroll"
        anchors.top: topBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spaceXl
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            objectName: "homeContent"
            width: Math.min(Theme.pageMaxWidth, page.width - 2 * Theme.pagePadding)
            x: (page.width - width) / 2
            y: Theme.spaceXl
            spacing: 20

            HeroBanner {
                Layout.fillWidth: true
                controller: homeController
            }

            EmptyBanksCallout {
                Layout.fillWidth: true
                visible: homeController.showSetupCallout
                inRow: homeController.calloutInRow
                onActivated: homeController.openAdminSetup()
            }

            GridLayout {
                objectName: "actionCards"
                Layout.fillWidth: true
                columns: homeController.cardsSideBySide ? 3 : 1
                columnSpacing: Theme.spaceL
                rowSpacing: Theme.spaceL

                Repeater {
                    model: homeController.cards
                    ActionCard {
                        id: actionCard
                        required property var modelData
                        card: actionCard.modelData
                        // Equal preferred widths: the row shares its width evenly, and each
                        // card fills the row's height.
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                        onActivated: kind => homeController.activateCard(kind)
                    }
                }
            }

            HighlightsStrip {
                Layout.fillWidth: true
                items: homeController.highlights
                columns: homeController.highlightColumns
            }
        }
    }
}
