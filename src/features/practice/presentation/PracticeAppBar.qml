import QtQuick
import QtQuick.Layouts
import Orvane

// The bar of the practice setup and the student dashboard: a leading button (back arrow or
// home), the title, and optional actions on the right (its children).
Rectangle {
    id: bar
    property string title
    property string leadingIcon: "arrow-back"
    property string leadingToolTip: "Back"
    property string leadingName: "backButton"
    default property alias actions: actionRow.data
    signal leadingClicked()

    color: Theme.surface
    implicitHeight: 60

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.divider
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.spaceS
        anchors.rightMargin: Theme.spaceL
        spacing: Theme.spaceS
        IconButton {
            objectName: bar.leadingName
            iconName: bar.leadingIcon
            color: Theme.text
            toolTipText: bar.leadingToolTip
            onClicked: bar.leadingClicked()
        }
        Text {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            text: bar.title
            elide: Text.ElideRight
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.DemiBold
        }
        RowLayout {
            id: actionRow
            spacing: Theme.spaceS
        }
    }
}
