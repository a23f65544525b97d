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

    // Narrow windows squeeze the gaps first; the badge gives way when the paper's title would
    // not fit beside it, so the title is the last text to be cut.
    readonly property real gap: ui.wide ? Theme.spaceM : Theme.spaceS
    readonly property real controlsWidth: logo.width + clockPill.implicitWidth + calculatorButton.implicitWidth
                                          + (keyboardToggle.visible ? keyboardToggle.implicitWidth + gap : 0)
                                          + exitButton.implicitWidth + headerSubmitButton.implicitWidth + 5 * gap
    readonly property real roomBesideBadge: width - 2 * Theme.spaceL - controlsWidth - badge.implicitWidth - gap
    readonly property bool badgeShown: roomBesideBadge >= titleText.implicitWidth

    RowLayout {
        anchors.fill: parent
        anchors.bottomMargin: 3
        anchors.leftMargin: Theme.spaceL
        anchors.rightMargin: Theme.spaceL
        spacing: header.gap

        SchoolLogoWidget {
            id: logo
            objectName: "examLogo"
            logoBytes: header.ui.logoBytes
            size: 30
            cornerRadius: 6
            framed: true
        }
        Rectangle {
            id: badge
            objectName: "lookBadge"
            visible: header.badgeShown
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
                font.pixelSize: Theme.fontCaption
                font.weight: Font.Bold
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 1
            Text {
                id: titleText
                objectName: "headerTitle"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                text: header.ui.headerTitle
                elide: Text.ElideRight
                color: "white"
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.Bold
            }
            // "{school} • {exam} • {candidate}": the school and exam part is cut first, the
            // candidate keeps as much of the name as the line holds.
            Item {
                id: subtitle
                objectName: "headerSubtitle"
                readonly property string text: header.ui.headerSubtitle
                readonly property real nameWidth: Math.min(candidateText.implicitWidth, width)
                readonly property real contextRoom: width - nameWidth - separator.implicitWidth
                readonly property bool contextShown: contextRoom >= 40
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                implicitHeight: candidateText.implicitHeight
                Text {
                    id: contextText
                    objectName: "headerContext"
                    visible: subtitle.contextShown
                    width: Math.min(implicitWidth, Math.max(0, subtitle.contextRoom))
                    text: header.ui.headerContext
                    elide: Text.ElideRight
                    color: Theme.textOnPrimaryMuted
                    font.pixelSize: Theme.fontSmall
                }
                Text {
                    id: separator
                    x: Math.min(contextText.width, contextText.contentWidth)
                    visible: subtitle.contextShown
                    text: " \u2022 "
                    color: Theme.textOnPrimaryMuted
                    font.pixelSize: Theme.fontSmall
                }
                Text {
                    id: candidateText
                    objectName: "headerCandidate"
                    x: subtitle.contextShown ? separator.x + separator.implicitWidth : 0
                    width: subtitle.contextShown ? subtitle.nameWidth : subtitle.width
                    text: header.ui.headerCandidate
                    elide: Text.ElideRight
                    color: Theme.textOnPrimaryMuted
                    font.pixelSize: Theme.fontSmall
                }
            }
        }
        Pill {
            id: clockPill
            objectName: "clockPill"
            Accessible.role: Accessible.Clock
            Accessible.name: header.ui.spokenClock
            iconName: header.exam && header.exam.isTimed ? "timer" : "book"
            text: header.ui.clockText
            textColor: header.ui.timeWarning && !header.ui.timeCritical ? Theme.textOnClockWarning : "white"
            fontSize: Theme.fontBody
            color: header.ui.timeCritical ? Theme.clockCritical : header.ui.timeWarning ? Theme.clockWarning
                                                                                         : Qt.rgba(1, 1, 1, 0.16)
        }
        IconButton {
            id: calculatorButton
            objectName: "calculatorButton"
            iconName: "calculator"
            color: "white"
            focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
            toolTipText: "On-Screen Basic Calculator"
            onClicked: header.calculatorClicked()
        }
        IconButton {
            id: keyboardToggle
            objectName: "keyboardToggle"
            visible: header.ui.medium
            iconName: "keyboard"
            color: "white"
            focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
            toolTipText: "Toggle Keyboard Shortcut Strip"
            onClicked: header.keyboardClicked()
        }
        AppButton {
            id: exitButton
            objectName: "exitButton"
            kind: "outlined"
            accent: "white"
            focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
            text: header.ui.exitButtonText
            leftPadding: header.ui.wide ? 18 : 12
            rightPadding: leftPadding
            onClicked: header.ui.requestExit()
        }
        AppButton {
            id: headerSubmitButton
            objectName: "headerSubmitButton"
            accent: Theme.secondary
            focusPolicy: Qt.TabFocus // reached by Tab; a click leaves the keys with the exam
            text: "Submit"
            leftPadding: header.ui.wide ? 18 : 12
            rightPadding: leftPadding
            onClicked: header.ui.requestSubmit()
        }
    }
}
