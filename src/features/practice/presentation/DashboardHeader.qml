import QtQuick
import QtQuick.Layouts
import Orvane

// The navy greeting card with its gold bottom line: avatar letter, welcome, profile line
// and the practice button.
Rectangle {
    id: header
    objectName: "dashboardHeader"
    required property StudentDashboardController controller

    color: "#0D2B52"
    radius: Theme.cardRadius
    clip: true
    implicitHeight: row.implicitHeight + 2 * Theme.cardPadding + 4

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 4
        color: "#D99B00"
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Theme.cardPadding
        spacing: Theme.spaceL

        Rectangle {
            implicitWidth: 56
            implicitHeight: 56
            radius: 28
            color: "#D99B00"
            Text {
                objectName: "avatarLetter"
                anchors.centerIn: parent
                text: header.controller.avatarLetter
                color: "#0D2B52"
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.Bold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 4
            Text {
                objectName: "welcomeText"
                Layout.fillWidth: true
                text: header.controller.welcomeText
                // A long name is cut, not wrapped: the card keeps its height and its button.
                elide: Text.ElideRight
                color: Theme.textOnPrimary
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.Bold
            }
            Text {
                objectName: "profileLine"
                Layout.fillWidth: true
                text: header.controller.profileLine
                // Cut in the middle, so a long username still leaves the class in sight.
                elide: Text.ElideMiddle
                color: Theme.textOnPrimaryMuted
                font.pixelSize: Theme.fontBody
            }
        }
        AppButton {
            objectName: "startPracticeButton"
            Layout.minimumWidth: implicitWidth
            text: "Start CBT Practice"
            accent: Theme.tertiary
            textOnAccent: Theme.text
            onClicked: header.controller.newPractice()
        }
    }
}
