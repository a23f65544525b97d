import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// The terminal's header on the look's colour: logo and badge, paper and candidate, clock,
// calculator, shortcut-strip toggle, exit and submit; the accent line beneath.
Rectangle {
    id: header
    property ExamController exam
    property ExamScreenController ui
    readonly property var lookPalette: exam ? exam.palette : ({})
    signal calculatorClicked()
    signal keyboardClicked()

    implicitHeight: 64 + 3
    color: lookPalette.headerBackground

    Rectangle {
        objectName: "headerAccent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 3
        color: header.lookPalette.accent
    }

    RowLayout {
        anchors.fill: parent
        anchors.bottomMargin: 3
        anchors.leftMargin: Theme.spaceL
        anchors.rightMargin: Theme.spaceL
        spacing: Theme.spaceM

        SchoolLogoWidget {
            objectName: "examLogo"
            logoBytes: header.ui.logoBytes
            size: 30
            cornerRadius: 6
            framed: true
        }
        Rectangle {
            objectName: "lookBadge"
            implicitWidth: badgeText.implicitWidth + 16
            implicitHeight: 24
            radius: 6
            color: header.lookPalette.accent
            Text {
                id: badgeText
                objectName: "lookBadgeText"
                anchors.centerIn: parent
                text: header.lookPalette.badgeTitle || ""
                color: header.lookPalette.headerBackground
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontCaption
                font.weight: Font.Bold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                objectName: "headerTitle"
                Layout.fillWidth: true
                text: header.ui.headerTitle
                elide: Text.ElideRight
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.Bold
            }
            Text {
                objectName: "headerSubtitle"
                Layout.fillWidth: true
                text: header.ui.headerSubtitle
                elide: Text.ElideRight
                color: Theme.textOnPrimaryMuted
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
        }
        Pill {
            objectName: "clockPill"
            iconName: header.exam && header.exam.isTimed ? "timer" : "book"
            text: header.ui.clockText
            textColor: "white"
            fontSize: Theme.fontBody
            color: header.ui.timeCritical ? "#B91C1C" : header.ui.timeWarning ? "#D97706" : Qt.rgba(1, 1, 1, 0.16)
        }
        IconButton {
            objectName: "calculatorButton"
            iconName: "calculator"
            color: "white"
            focusPolicy: Qt.NoFocus
            toolTipText: "On-Screen Basic Calculator"
            onClicked: header.calculatorClicked()
        }
        IconButton {
            objectName: "keyboardToggle"
            visible: header.ui.medium
            iconName: "keyboard"
            color: "white"
            focusPolicy: Qt.NoFocus
            toolTipText: "Toggle Keyboard Shortcut Strip"
            onClicked: header.keyboardClicked()
        }
        AppButton {
            objectName: "exitButton"
            kind: "outlined"
            accent: "white"
            focusPolicy: Qt.NoFocus
            text: header.ui.exitButtonText
            onClicked: header.ui.requestExit()
        }
        AppButton {
            objectName: "headerSubmitButton"
            accent: "#15803D"
            focusPolicy: Qt.NoFocus
            text: "Submit"
            onClicked: header.ui.requestSubmit()
        }
    }
}
