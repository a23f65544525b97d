import QtQuick
import QtQuick.Layouts
import Orvane

// A red box holding an error message; hidden while the message is empty.
Rectangle {
    id: box
    property string text

    visible: text !== ""
    color: Theme.errorContainer
    border.width: 1
    border.color: Qt.alpha(Theme.error, 0.35)
    radius: Theme.buttonRadius
    implicitHeight: row.implicitHeight + 2 * Theme.spaceM
    implicitWidth: row.implicitWidth + 2 * Theme.spaceM

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spaceM
        spacing: Theme.spaceS
        IconItem {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: Theme.iconMedium
            Layout.preferredHeight: Theme.iconMedium
            name: "warning"
            color: Theme.error
        }
        Text {
            objectName: "errorBoxText"
            Layout.fillWidth: true
            text: box.text
            wrapMode: Text.Wrap
            color: Theme.error
            font.pixelSize: Theme.fontBody
        }
    }
}
