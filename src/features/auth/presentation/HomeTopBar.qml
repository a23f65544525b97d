import QtQuick
import QtQuick.Layouts
import Orvane

// The home screen's top bar: school branding on the left, the offline pill and the admin or
// student buttons on the right. Its contents line up with the page column below.
Rectangle {
    id: bar
    objectName: "homeTopBar"
    required property HomeScreenController controller

    color: Theme.surface
    implicitHeight: 68

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.divider
    }

    RowLayout {
        width: Math.min(Theme.pageMaxWidth, bar.width - 2 * Theme.pagePadding)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spaceM

        SchoolLogoWidget {
            objectName: "topBarLogo"
            logoBytes: bar.controller.logoBytes
            size: 34
            cornerRadius: 8
        }

        Rectangle {
            objectName: "productBadge"
            color: Theme.primary
            radius: 6
            implicitWidth: productName.implicitWidth + 16
            implicitHeight: productName.implicitHeight + 6
            Text {
                id: productName
                anchors.centerIn: parent
                text: "Orvane"
                color: Theme.textOnPrimary
                font.pixelSize: Theme.fontLabel
                font.weight: Font.Bold
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Text {
                objectName: "topBarSchoolName"
                Layout.fillWidth: true
                text: bar.controller.schoolName
                elide: Text.ElideRight
                color: Theme.text
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.Bold
            }
            Text {
                objectName: "topBarSubtitle"
                Layout.fillWidth: true
                visible: !bar.controller.compact
                text: bar.controller.topBarSubtitle
                elide: Text.ElideRight
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
            }
        }

        Pill {
            objectName: "offlinePill"
            visible: !bar.controller.compact
            text: "100% Offline"
            iconName: "offline"
            color: Theme.secondaryContainer
            textColor: Theme.secondary
        }

        AppButton {
            objectName: "adminButton"
            visible: !bar.controller.signedIn
            kind: "outlined"
            iconName: "settings"
            text: bar.controller.adminButtonText
            onClicked: bar.controller.openAdminSetup()
        }

        AppButton {
            objectName: "studentButton"
            visible: bar.controller.signedIn
            Layout.maximumWidth: 220
            kind: "outlined"
            iconName: "person"
            text: bar.controller.studentButtonText
            onClicked: bar.controller.openStudentDashboard()
        }

        IconButton {
            objectName: "signOutButton"
            visible: bar.controller.signedIn
            iconName: "logout"
            toolTipText: "Sign Out"
            onClicked: bar.controller.signOut()
        }
    }
}
