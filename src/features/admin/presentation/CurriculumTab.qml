pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Console tab 2: exam levels and the subjects of one level, each with its switch, and the
// dialog that adds a custom subject.
Item {
    id: tab
    objectName: "curriculumTab"

    CurriculumTabController { id: curriculum }

    Flickable {
        id: flick
        objectName: "curriculumPage"
        anchors.fill: parent
        contentHeight: page.implicitHeight + 2 * Theme.pagePadding
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: page
            x: Theme.pagePadding
            y: Theme.pagePadding
            width: flick.width - 2 * Theme.pagePadding
            spacing: Theme.spaceS

            Text {
                Layout.fillWidth: true
                text: "Exam Levels"
                color: Theme.text
                font.pixelSize: Theme.fontTitle
                font.weight: Font.Bold
            }
            Repeater {
                model: curriculum.examLevels
                delegate: SwitchRow {
                    id: levelSwitch
                    required property string levelId
                    required property string name
                    required property string description
                    required property bool isEnabled
                    objectName: "levelSwitch_" + levelSwitch.levelId
                    Layout.fillWidth: true
                    text: levelSwitch.name
                    secondaryText: levelSwitch.description
                    checked: levelSwitch.isEnabled
                    onClicked: curriculum.toggleExamLevel(levelSwitch.levelId, !levelSwitch.isEnabled)
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spaceL
                spacing: Theme.spaceM
                Text {
                    Layout.fillWidth: true
                    text: "Subjects Configuration"
                    elide: Text.ElideRight
                    color: Theme.text
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.Bold
                }
                AppButton {
                    objectName: "addSubjectButton"
                    iconName: "plus"
                    text: "Add Custom Subject"
                    enabled: curriculum.canAddSubject
                    onClicked: curriculum.openAddDialog()
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: Theme.spaceS
                Repeater {
                    model: curriculum.examLevels
                    delegate: ChoiceChip {
                        id: levelChip
                        required property string levelId
                        required property string shortName
                        objectName: "levelChip_" + levelChip.levelId
                        text: levelChip.shortName
                        checked: levelChip.levelId === curriculum.selectedLevelId
                        onClicked: curriculum.selectLevel(levelChip.levelId)
                    }
                }
            }

            Repeater {
                model: curriculum.subjects
                delegate: SwitchRow {
                    id: subjectSwitch
                    required property string subjectId
                    required property string title
                    required property string subtitle
                    required property bool isActive
                    objectName: "subjectSwitch_" + subjectSwitch.subjectId
                    Layout.fillWidth: true
                    text: subjectSwitch.title
                    secondaryText: subjectSwitch.subtitle
                    checked: subjectSwitch.isActive
                    onClicked: curriculum.toggleSubject(subjectSwitch.subjectId, !subjectSwitch.isActive)
                }
            }
        }
    }

    DialogFrame {
        id: addDialog
        objectName: "addSubjectDialog"
        title: "Add Custom Subject"
        preferredWidth: 420 + 2 * Theme.spaceXl
        visible: curriculum.addDialogOpen
        onClosed: curriculum.closeAddDialog()
        // Each opening starts from the initial values.
        onOpened: {
            levelBox.currentIndex = curriculum.addDialogLevelIndex
            nameField.text = ""
            codeField.text = ""
            durationField.text = "45"
            categoryField.text = "Elective"
        }

        ColumnLayout {
            Layout.preferredWidth: 420
            Layout.fillWidth: true
            spacing: Theme.spaceM

            // Label and box spaced like the text fields below.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    text: "Exam Level"
                    color: Theme.text
                    font.pixelSize: Theme.fontLabel
                    font.weight: Font.DemiBold
                }
                AppComboBox {
                    id: levelBox
                    objectName: "addSubjectLevel"
                    Layout.fillWidth: true
                    model: curriculum.examLevels
                    textRole: "shortName"
                    valueRole: "levelId"
                    Accessible.name: "Exam Level"
                }
            }
            AppTextField {
                id: nameField
                objectName: "addSubjectName"
                Layout.fillWidth: true
                label: "Subject Name"
                placeholderText: "e.g. Further Mathematics"
                errorText: curriculum.nameError
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spaceM
                AppTextField {
                    id: codeField
                    objectName: "addSubjectCode"
                    Layout.fillWidth: true
                    label: "Code"
                    placeholderText: "e.g. FMT"
                }
                AppTextField {
                    id: durationField
                    objectName: "addSubjectDuration"
                    Layout.fillWidth: true
                    label: "Duration (min)"
                    inputMethodHints: Qt.ImhDigitsOnly
                }
            }
            AppTextField {
                id: categoryField
                objectName: "addSubjectCategory"
                Layout.fillWidth: true
                label: "Category"
            }
            Text {
                objectName: "addSubjectError"
                Layout.fillWidth: true
                visible: curriculum.addError !== ""
                text: curriculum.addError
                wrapMode: Text.Wrap
                color: Theme.error
                font.pixelSize: Theme.fontLabel
            }
        }

        buttons: [
            AppButton {
                objectName: "addSubjectCancel"
                kind: "text"
                text: "Cancel"
                onClicked: curriculum.closeAddDialog()
            },
            AppButton {
                objectName: "addSubjectConfirm"
                text: "Add Subject"
                enabled: !curriculum.adding
                onClicked: curriculum.addSubject(levelBox.currentValue, nameField.text, codeField.text,
                                                 durationField.text, categoryField.text)
            }
        ]
    }
}
