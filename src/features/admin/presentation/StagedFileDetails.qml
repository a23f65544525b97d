pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// The selected staged file: why it can or cannot be imported, its metadata to confirm or
// override, and its first questions.
AppCard {
    id: inspector
    objectName: "stagedFileDetails"
    required property ImportTabController workspace

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: Theme.spaceS

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: status.implicitHeight + 2 * Theme.spaceS
            radius: Theme.buttonRadius
            color: inspector.workspace.selectedValid ? Theme.secondaryContainer : Theme.errorContainer
            Text {
                id: status
                objectName: "inspectorStatus"
                anchors.verticalCenter: parent.verticalCenter
                x: Theme.spaceM
                width: parent.width - 2 * Theme.spaceM
                text: inspector.workspace.statusText
                wrapMode: Text.Wrap
                color: inspector.workspace.selectedValid ? Theme.secondary : Theme.error
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
        }

        // Repeaters sit in a Column, not in the layout itself: Qt 6.4's layouts can keep a
        // delegate the Repeater has already deleted when the model changes, and crash on the next resize.
        Column {
            id: errorList
            Layout.fillWidth: true
            visible: errorRepeater.count > 0
            spacing: column.spacing
            Repeater {
                id: errorRepeater
                model: inspector.workspace.shownErrors
                delegate: Text {
                    id: errorLine
                    required property int index
                    required property string modelData
                    objectName: "inspectorError" + errorLine.index
                    width: errorList.width
                    text: "\u2022 " + errorLine.modelData
                    wrapMode: Text.Wrap
                    color: Theme.error
                    font.pixelSize: Theme.fontSmall
                }
            }
        }

        Text {
            objectName: "inspectorWarning"
            Layout.fillWidth: true
            visible: text !== ""
            text: inspector.workspace.warningNote
            wrapMode: Text.Wrap
            color: Theme.amberText
            font.pixelSize: Theme.fontSmall
        }

        // The heading shares its line with the file's format, so the inspector grows no taller.
        Item {
            Layout.topMargin: Theme.spaceS
            Layout.fillWidth: true
            implicitHeight: heading.implicitHeight
            Text {
                id: heading
                width: Math.min(implicitWidth, parent.width - format.implicitWidth - Theme.spaceM)
                text: "Confirm or Override Metadata"
                elide: Text.ElideRight
                color: Theme.text
                font.pixelSize: Theme.fontSubtitle
                font.weight: Font.Bold
            }
            Text {
                id: format
                objectName: "inspectorFormat"
                anchors.right: parent.right
                anchors.baseline: heading.baseline
                text: inspector.workspace.formatText
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
                font.weight: Font.DemiBold
            }
        }

        // One row on wide cards, the subject taking two shares so its hint and long names fit;
        // on narrow cards two fields a row and the subject a row of its own.
        Flow {
            id: fields
            Layout.fillWidth: true
            spacing: Theme.spaceM
            readonly property real share: (width - 4 * spacing) / 6
            readonly property bool oneRow: share >= 130
            readonly property real fieldWidth: oneRow ? share : (width - spacing) / 2
            readonly property real subjectWidth: oneRow ? 2 * share : width

            AuthClassLevelBox {
                id: examLevelBox
                objectName: "examLevelBox"
                width: fields.fieldWidth
                label: "Exam Level"
                model: inspector.workspace.examLevels
                box.textRole: "shortName"
                box.valueRole: "levelId"
                currentIndex: inspector.workspace.examLevelIndex
                onActivated: index => inspector.workspace.setExamLevel(examLevelBox.box.valueAt(index))
            }
            AuthClassLevelBox {
                objectName: "classLevelField"
                width: fields.fieldWidth
                label: "Class Level"
                model: inspector.workspace.classLevels
                currentIndex: inspector.workspace.classLevelIndex
                onActivated: index => inspector.workspace.setClassLevel(inspector.workspace.classLevels[index])
            }
            Item {
                width: fields.subjectWidth
                implicitHeight: subjectField.implicitHeight
                AppTextField {
                    id: subjectField
                    objectName: "subjectField"
                    width: parent.width
                    label: "Subject Name"
                    placeholderText: "e.g. English Studies"
                    field.rightPadding: Theme.fieldPadding + (subjectMenuButton.visible ? subjectMenuButton.width : 0)
                    // Shows the selected file's value; typing writes through.
                    Binding on text { value: inspector.workspace.subjectName; when: !subjectField.field.activeFocus }
                    Connections {
                        target: subjectField.field
                        function onTextEdited() { inspector.workspace.setSubjectName(subjectField.text) }
                    }
                }
                IconButton {
                    id: subjectMenuButton
                    objectName: "subjectMenuButton"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    visible: inspector.workspace.subjectChoices.length > 0
                    iconName: "chevron-down"
                    toolTipText: "Pick existing subject"
                    onClicked: subjectMenu.popup(subjectField, 0, subjectField.height)
                    Menu {
                        id: subjectMenu
                        objectName: "subjectMenu"
                        width: Math.max(subjectField.width, 240)
                        // A level has many subjects: the menu stays inside the window and scrolls.
                        height: Math.min(implicitHeight, 360)
                        margins: Theme.spaceS
                        contentItem: ListView {
                            implicitHeight: contentHeight
                            model: subjectMenu.contentModel
                            currentIndex: subjectMenu.currentIndex
                            interactive: contentHeight > height
                            clip: true
                            ScrollBar.vertical: ScrollBar {}
                        }
                        background: Rectangle {
                            radius: Theme.buttonRadius
                            color: Theme.surface
                            border.width: 1
                            border.color: Theme.fieldBorder
                        }
                        Repeater {
                            model: inspector.workspace.subjectChoices
                            // The name as stored: "&" is part of names such as "Cultural & Creative
                            // Arts", not a keyboard mnemonic, so the label is plain text.
                            delegate: MenuItem {
                                id: subjectItem
                                required property int index
                                required property string modelData
                                objectName: "subjectChoice" + subjectItem.index
                                text: subjectItem.modelData.replace(/&/g, "&&")
                                Accessible.name: subjectItem.modelData
                                contentItem: Text {
                                    objectName: "subjectChoiceLabel"
                                    leftPadding: Theme.spaceS
                                    text: subjectItem.modelData
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                    color: Theme.text
                                    font.pixelSize: Theme.fontBody
                                }
                                onTriggered: inspector.workspace.setSubjectName(subjectItem.modelData)
                            }
                        }
                    }
                }
            }
            AppTextField {
                id: yearField
                objectName: "yearField"
                width: fields.fieldWidth
                label: "Year"
                inputMethodHints: Qt.ImhDigitsOnly
                Binding on text { value: String(inspector.workspace.year); when: !yearField.field.activeFocus }
                Connections {
                    target: yearField.field
                    function onTextEdited() { inspector.workspace.setYear(yearField.text) }
                    function onEditingFinished() { inspector.workspace.endEdit() }
                }
            }
            AppTextField {
                id: durationField
                objectName: "durationField"
                width: fields.fieldWidth
                label: "Duration (min)"
                inputMethodHints: Qt.ImhDigitsOnly
                Binding on text { value: String(inspector.workspace.durationMinutes); when: !durationField.field.activeFocus }
                Connections {
                    target: durationField.field
                    function onTextEdited() { inspector.workspace.setDuration(durationField.text) }
                    function onEditingFinished() { inspector.workspace.endEdit() }
                }
            }
        }

        Text {
            Layout.topMargin: Theme.spaceS
            visible: inspector.workspace.preview.length > 0
            text: "Preview (First 3 Questions)"
            color: Theme.text
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.Bold
        }
        Column {
            id: previewList
            Layout.fillWidth: true
            visible: previewRepeater.count > 0
            spacing: column.spacing
            Repeater {
                id: previewRepeater
                model: inspector.workspace.preview
                delegate: Rectangle {
                    id: preview
                    required property int index
                    required property var modelData
                    width: previewList.width
                    implicitHeight: previewColumn.implicitHeight + 2 * Theme.spaceS
                    radius: Theme.buttonRadius
                    color: Theme.background
                    border.width: 1
                    border.color: Theme.divider
                    ColumnLayout {
                        id: previewColumn
                        x: Theme.spaceM
                        y: Theme.spaceS
                        width: parent.width - 2 * Theme.spaceM
                        spacing: Theme.spaceXs
                        Text {
                            objectName: "previewQuestion" + preview.index
                            Layout.fillWidth: true
                            text: preview.modelData.text
                            wrapMode: Text.Wrap
                            color: Theme.text
                            font.pixelSize: Theme.fontBody
                        }
                        Text {
                            objectName: "previewAnswer" + preview.index
                            Layout.fillWidth: true
                            text: preview.modelData.answerLine
                            wrapMode: Text.Wrap
                            color: Theme.secondary
                            font.pixelSize: Theme.fontSmall
                        }
                    }
                }
            }
        }
    }
}
