import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// "/practice/setup": composes a paper in four numbered steps and starts it. Every rule
// lives in the controller.
Item {
    id: screen
    objectName: "practiceSetupScreen"

    PracticeSetupController {
        id: setup
        stepWidth: content.width
    }

    PracticeAppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: "Configure Practice / Mock Exam"
        onLeadingClicked: setup.goBack()
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        BusyIndicator {
            objectName: "levelsLoading"
            anchors.centerIn: parent
            visible: setup.levelsLoading
            running: visible
        }

        Text {
            objectName: "levelsError"
            anchors.centerIn: parent
            width: Math.min(600, body.width - 2 * Theme.pagePadding)
            visible: setup.levelsError !== ""
            text: setup.levelsError
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.error
            font.pixelSize: Theme.fontSubtitle
        }

        Flickable {
            id: page
            objectName: "setupScroll"
            anchors.fill: parent
            visible: !setup.levelsLoading && setup.levelsError === ""
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 2 * Theme.spaceXl
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content
                width: Math.min(960, page.width - 2 * Theme.pagePadding)
                x: (page.width - width) / 2
                y: Theme.spaceXl
                spacing: Theme.spaceL

                AppCard {
                    objectName: "candidateCard"
                    Layout.fillWidth: true
                    visible: setup.guest
                    RowLayout {
                        anchors.fill: parent
                        spacing: Theme.spaceM
                        IconItem {
                            Layout.alignment: Qt.AlignBottom
                            Layout.bottomMargin: 12
                            Layout.preferredWidth: Theme.iconLarge
                            Layout.preferredHeight: Theme.iconLarge
                            name: "person"
                            color: Theme.primary
                        }
                        AppTextField {
                            objectName: "candidateNameField"
                            Layout.fillWidth: true
                            label: "Candidate Name (Optional)"
                            placeholderText: "Guest Candidate"
                            text: setup.candidateName
                            onEdited: setup.candidateName = text
                        }
                    }
                }

                SubjectStep {
                    objectName: "subjectStep"
                    Layout.fillWidth: true
                    controller: setup
                }

                YearsStep {
                    objectName: "yearsStep"
                    Layout.fillWidth: true
                    visible: setup.hasSubject
                    controller: setup
                }

                ModeStep {
                    objectName: "modeStep"
                    Layout.fillWidth: true
                    visible: setup.hasSubject
                    controller: setup
                }

                LookStep {
                    objectName: "lookStep"
                    Layout.fillWidth: true
                    visible: setup.hasSubject
                    controller: setup
                }

                AppButton {
                    id: startButton
                    objectName: "startButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 52
                    visible: setup.hasSubject
                    enabled: setup.startEnabled
                    accent: setup.startColor
                    text: setup.startText
                    onClicked: setup.start()
                    // The row is reached as the only child: an id inside contentItem would stop its deferral.
                    contentItem: Item {
                        implicitWidth: children[0].implicitWidth
                        implicitHeight: children[0].implicitHeight
                        RowLayout {
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width)
                            spacing: Theme.spaceS
                            PracticeGlyph {
                                name: "play"
                                color: startButton.contentColor
                                Layout.preferredWidth: Theme.iconMedium
                                Layout.preferredHeight: Theme.iconMedium
                            }
                            Text {
                                Layout.fillWidth: true
                                text: startButton.text
                                font: startButton.font
                                elide: Text.ElideRight
                                color: startButton.contentColor
                            }
                        }
                    }
                }
            }
        }
    }
}
