import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// "/student": the greeting, unfinished papers to resume or discard, and the graded history.
// Every rule lives in the controller.
Item {
    id: screen
    objectName: "studentDashboardScreen"

    StudentDashboardController { id: dashboard }

    PracticeAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Student Dashboard"
        leadingIcon: dashboard.signedIn ? "home" : "arrow-back"
        leadingToolTip: dashboard.signedIn ? "Home" : "Back"
        leadingName: dashboard.signedIn ? "homeButton" : "backButton"
        onLeadingClicked: dashboard.goHome()

        AppButton {
            id: newPracticeButton
            objectName: "newPracticeButton"
            visible: dashboard.signedIn
            kind: "text"
            text: "New Practice"
            onClicked: dashboard.newPractice()
            contentItem: RowLayout {
                spacing: Theme.spaceS
                PracticeGlyph {
                    name: "play"
                    color: newPracticeButton.contentColor
                    Layout.preferredWidth: Theme.iconMedium
                    Layout.preferredHeight: Theme.iconMedium
                }
                Text {
                    text: newPracticeButton.text
                    font: newPracticeButton.font
                    color: newPracticeButton.contentColor
                }
            }
        }
        IconButton {
            objectName: "signOutButton"
            visible: dashboard.signedIn
            iconName: "logout"
            toolTipText: "Sign Out"
            onClicked: dashboard.signOut()
        }
    }

    AppCard {
        objectName: "notSignedInCard"
        anchors.centerIn: body
        width: Math.min(440, screen.width - 2 * Theme.pagePadding)
        visible: !dashboard.signedIn
        ColumnLayout {
            anchors.fill: parent
            spacing: Theme.spaceM
            IconItem {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 48
                Layout.preferredHeight: 48
                name: "person"
                color: Theme.primary
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Not Signed In"
                color: Theme.text
                font.pixelSize: Theme.fontHeadline
                font.weight: Font.Bold
            }
            Text {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "Sign in to view your saved progress and past exam history."
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.fontBody
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spaceS
                AppButton {
                    objectName: "signInButton"
                    text: "Sign In / Register"
                    onClicked: dashboard.signIn()
                }
                AppButton {
                    objectName: "guestPracticeButton"
                    kind: "outlined"
                    text: "Guest Practice"
                    onClicked: dashboard.guestPractice()
                }
            }
        }
    }

    Flickable {
        id: body
        objectName: "dashboardScroll"
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: dashboard.signedIn
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spaceXl
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: Math.min(1020, body.width - 2 * Theme.pagePadding)
            x: (body.width - width) / 2
            y: Theme.spaceXl
            spacing: Theme.spaceL

            DashboardHeader {
                Layout.fillWidth: true
                controller: dashboard
            }

            BusyIndicator {
                objectName: "sessionsLoading"
                Layout.alignment: Qt.AlignHCenter
                visible: dashboard.sessionsLoading
                running: visible
            }

            Text {
                objectName: "sessionsError"
                Layout.fillWidth: true
                visible: dashboard.sessionsError !== ""
                text: dashboard.sessionsError
                wrapMode: Text.Wrap
                color: Theme.error
                font.pixelSize: Theme.fontBody
            }

            SessionLists {
                Layout.fillWidth: true
                visible: !dashboard.sessionsLoading && dashboard.sessionsError === ""
                controller: dashboard
            }
        }
    }
}
