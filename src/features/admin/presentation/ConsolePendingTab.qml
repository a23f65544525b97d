import QtQuick
import QtQuick.Layouts
import Orvane

// Holds a console tab's place until its content exists.
Item {
    id: tab
    objectName: "consolePendingTab"
    property string name

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, tab.width - 2 * Theme.pagePadding)
        spacing: Theme.spaceM
        Text {
            objectName: "pendingTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: tab.name
            wrapMode: Text.Wrap
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontHeadline
            font.weight: Font.Bold
        }
        Text {
            objectName: "pendingText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "This section is being prepared."
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontBody
        }
    }
}
