import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// The landing screen at "/".
Item {
    id: screen
    objectName: "homeScreen"

    HomeScreenController {
        id: home
        windowWidth: screen.width
        contentWidth: content.width
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Text { objectName: "schoolName"; text: home.schoolName }
        Text { objectName: "countPill"; text: home.countPillText }
        Item { Layout.fillHeight: true; Layout.fillWidth: true; id: content }
    }
}
