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
            color: workspace.selectedValid ? Theme.secondaryContainer : Theme.errorContainer
            Text {
                id: status
                objectName: "inspectorStatus"
                anchors.verticalCenter: parent.verticalCenter
                x: Theme.spaceM
                width: parent.width - 2 * Theme.spaceM
                text: workspace.statusText
                wrapMode: Text.Wrap
                color: workspace.selectedValid ? Theme.secondary : Theme.error
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontBody
                font.weight: Font.DemiBold
            }
        }

        Repeater {
            model: workspace.shownErrors
            delegate: Text {
                required property int index
                required property string modelData
                objectName: "inspectorError" + index
                Layout.fillWidth: true
                text: "\u2022 " + modelData
                wrapMode: Text.Wrap
                color: Theme.error
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSmall
            }
        }

        Text {
            objectName: "inspectorWarning"
            Layout.fillWidth: true
            visible: text !== ""
            text: workspace.warningNote
            wrapMode: Text.Wrap
            color: Theme.amberText
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSmall
        }

        Text {
            Layout.topMargin: Theme.spaceS
            text: "Confirm or Override Metadata"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.Bold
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
                objectName: "examLevelBox"
                width: fields.fieldWidth
                label: "Exam Level"
                model: workspace.examLevels
                box.textRole: "shortName"
                box.valueRole: "id"
                currentIndex: workspace.examLevelIndex
                onActivated: index => workspace.setExamLevel(workspace.examLevels[index].id)
            }
            AuthClassLevelBox {
                objectName: "classLevelField"
                width: fields.fieldWidth
                label: "Class Level"
                model: workspace.classLevels
                currentIndex: workspace.classLevelIndex
                onActivated: index => workspace.setClassLevel(workspace.classLevels[index])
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
                    Binding on text { value: workspace.subjectName; when: !subjectField.field.activeFocus }
                    Connections {
                        target: subjectField.field
                        function onTextEdited() { workspace.setSubjectName(subjectField.text) }
                    }
                }
                IconButton {
                    id: subjectMenuButton
                    objectName: "subjectMenuButton"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    visible: workspace.subjectChoices.length > 0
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
                            model: workspace.subjectChoices
                            // The name as stored: "&" is part of names such as "Cultural & Creative
                            // Arts", not a keyboard mnemonic, so the label is plain text.
                            delegate: MenuItem {
                                id: subjectItem
                                required property int index
                                required property string modelData
                                objectName: "subjectChoice" + index
                                text: modelData.replace(/&/g, "&&")
                                Accessible.name: modelData
                                contentItem: Text {
                                    objectName: "subjectChoiceLabel"
                                    leftPadding: Theme.spaceS
                                    text: subjectItem.modelData
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                    color: Theme.text
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.fontBody
                                }
                                onTriggered: workspace.setSubjectName(modelData)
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
                Binding on text { value: String(workspace.year); when: !yearField.field.activeFocus }
                Connections {
                    target: yearField.field
                    function onTextEdited() { workspace.setYear(yearField.text) }
                    function onEditingFinished() { workspace.endEdit() }
                }
            }
            AppTextField {
                id: durationField
                objectName: "durationField"
                width: fields.fieldWidth
                label: "Duration (min)"
                inputMethodHints: Qt.ImhDigitsOnly
                Binding on text { value: String(workspace.durationMinutes); when: !durationField.field.activeFocus }
                Connections {
                    target: durationField.field
                    function onTextEdited() { workspace.setDuration(durationField.text) }
                    function onEditingFinished() { workspace.endEdit() }
                }
            }
        }

        Text {
            Layout.topMargin: Theme.spaceS
            visible: workspace.preview.length > 0
            text: "Preview (First 3 Questions)"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.Bold
        }
        Repeater {
            model: workspace.preview
            delegate: Rectangle {
                required property int index
                required property var modelData
                Layout.fillWidth: true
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
                        objectName: "previewQuestion" + index
                        Layout.fillWidth: true
                        text: modelData.text
                        wrapMode: Text.Wrap
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontBody
                    }
                    Text {
                        objectName: "previewAnswer" + index
                        Layout.fillWidth: true
                        text: modelData.answerLine
                        wrapMode: Text.Wrap
                        color: Theme.secondary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSmall
                    }
                }
            }
        }
    }
}
