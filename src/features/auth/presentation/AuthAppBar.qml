import QtQuick
import QtQuick.Layouts
import Orvane

// The bar of the sign-in and admin gate screens: a back arrow and the title.
Rectangle {
    id: bar
    property string title
    signal back()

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
        anchors.rightMargin: Theme.pagePadding
        spacing: Theme.spaceS
        IconButton {
            objectName: "backButton"
            iconName: "arrow-back"
            color: Theme.text
            toolTipText: "Back"
            onClicked: bar.back()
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
    }
}
