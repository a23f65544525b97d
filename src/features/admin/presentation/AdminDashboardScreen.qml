pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// "/admin": the administration console, six tabs in a rail (wide windows) or a bottom bar.
Item {
    id: screen
    objectName: "adminDashboardScreen"

    AdminDashboardController { id: dashboard }

    readonly property bool wide: dashboard.isWide(width)

    // Tab index -> content. Only the selected one exists; switching starts it afresh. Loaded
    // by file, since the Loader cannot make this file's (bound) inline components.
    readonly property var tabContents: ["ImportTab.qml", "BanksTab.qml", "CurriculumTab.qml",
                                        "StudentsTab.qml", "ResultsTab.qml", "SettingsTab.qml"]

    Rectangle {
        id: appBar
        objectName: "consoleAppBar"
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: 60
        color: Theme.primary

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.spaceS
            anchors.rightMargin: Theme.spaceM
            spacing: Theme.spaceS
            IconButton {
                objectName: "backToHomeButton"
                iconName: "home"
                color: Theme.textOnPrimary
                toolTipText: "Back to Home"
                onClicked: dashboard.goHome()
            }
            Text {
                objectName: "consoleTitle"
                Layout.fillWidth: true
                text: "Admin & Setup Console"
                elide: Text.ElideRight
                color: Theme.textOnPrimary
                font.pixelSize: Theme.fontTitle
                font.weight: Font.DemiBold
            }
            AppButton {
                objectName: "lockExitButton"
                kind: "text"
                accent: Theme.textOnPrimary
                iconName: "lock"
                text: "Lock & Exit"
                onClicked: dashboard.lockAndExit()
            }
        }
    }

    Rectangle {
        id: rail
        objectName: "consoleRail"
        visible: screen.wide
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        // Grows with the text size so the tab names stay whole.
        width: visible ? Math.round(190 * (1 + (Theme.textScale - 1) * 0.7)) : 0
        color: Theme.surface

        Column {
            anchors.fill: parent
            anchors.margins: Theme.spaceS
            spacing: Theme.spaceXs
            Repeater {
                model: dashboard.wideLabels
                delegate: ItemDelegate {
                    id: railItem
                    required property int index
                    required property string modelData
                    objectName: "railTab" + railItem.index
                    width: parent.width
                    text: railItem.modelData
                    highlighted: railItem.index === dashboard.currentIndex
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.PageTab
                    Accessible.name: railItem.modelData
                    Accessible.selected: highlighted
                    Keys.onReturnPressed: railItem.clicked()
                    Keys.onEnterPressed: railItem.clicked()
                    font.pixelSize: Theme.fontBody
                    font.weight: highlighted ? Font.Bold : Font.Normal
                    background: Rectangle {
                        radius: Theme.buttonRadius
                        color: railItem.highlighted ? Theme.primaryContainer
                             : railItem.hovered ? Theme.background : "transparent"
                        FocusRing { shown: railItem.visualFocus; targetRadius: Theme.buttonRadius; inset: true }
                    }
                    onClicked: dashboard.selectTab(railItem.index)
                }
            }
        }
    }

    Rectangle {
        id: railDivider
        visible: screen.wide
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: rail.right
        width: visible ? 1 : 0
        color: Theme.divider
    }

    Loader {
        id: content
        objectName: "consoleTabContent"
        anchors.top: appBar.bottom
        anchors.left: railDivider.right
        anchors.right: parent.right
        anchors.bottom: bottomBar.visible ? bottomBar.top : parent.bottom
        source: screen.tabContents[dashboard.currentIndex]
    }

    Rectangle {
        id: bottomBar
        objectName: "consoleBottomBar"
        visible: !screen.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? 64 : 0
        color: Theme.surface

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            height: 1
            color: Theme.divider
        }

        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 1
            spacing: 0
            Repeater {
                model: dashboard.narrowLabels
                delegate: ItemDelegate {
                    id: barItem
                    required property int index
                    required property string modelData
                    objectName: "barTab" + barItem.index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1 // equal shares
                    text: barItem.modelData
                    highlighted: barItem.index === dashboard.currentIndex
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.PageTab
                    Accessible.name: barItem.modelData
                    Accessible.selected: highlighted
                    Keys.onReturnPressed: barItem.clicked()
                    Keys.onEnterPressed: barItem.clicked()
                    font.pixelSize: Theme.fontLabel
                    font.weight: highlighted ? Font.Bold : Font.Normal
                    contentItem: Text {
                        text: barItem.text
                        font: barItem.font
                        color: barItem.highlighted ? Theme.primary : Theme.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    background: Rectangle {
                        color: barItem.highlighted ? Theme.primaryContainer : "transparent"
                        FocusRing { shown: barItem.visualFocus; inset: true }
                    }
                    onClicked: dashboard.selectTab(barItem.index)
                }
            }
        }
    }
}
