pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Console tab 3: the local student accounts with search, class change, password reset and
// removal.
Item {
    id: tab
    objectName: "studentsTab"

    StudentsTabController { id: students }

    BusyIndicator {
        objectName: "studentsLoading"
        anchors.centerIn: parent
        visible: students.loading
        running: visible
    }

    Text {
        objectName: "studentsLoadError"
        anchors.centerIn: parent
        visible: !students.loading && students.failed
        text: "Could not load student accounts."
        color: Theme.error
        font.pixelSize: Theme.fontSubtitle
    }

    // The header stays put while the cards are rebuilt, so the search field keeps its focus.
    RowLayout {
        id: header
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.pagePadding
        visible: !students.loading && !students.failed
        spacing: Theme.spaceL

        Text {
            objectName: "studentsHeading"
            Layout.fillWidth: true
            text: "Local Student Accounts (" + students.total + ")"
            elide: Text.ElideRight
            color: Theme.text
            font.pixelSize: Theme.fontTitle
            font.weight: Font.Bold
        }
        AppTextField {
            id: search
            objectName: "studentsSearchField"
            // A layout fills its row by default; this one keeps its own width.
            Layout.fillWidth: false
            Layout.preferredWidth: 280
            placeholderText: "Search name, username, class..."
            field.leftPadding: Theme.fieldPadding + Theme.iconMedium + Theme.spaceS
            onTextChanged: students.searchText = text
        }
    }
    IconItem {
        parent: search.field
        x: Theme.fieldPadding
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.iconMedium
        height: Theme.iconMedium
        name: "search"
        color: Theme.textSecondary
    }

    AppCard {
        objectName: "studentsEmptyCard"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.pagePadding
        visible: header.visible && students.students.count === 0
        padding: Theme.spaceXl
        Text {
            width: parent.width
            text: "No matching student profiles on this computer."
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }
    }

    ListView {
        id: list
        objectName: "studentList"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Theme.pagePadding
        visible: header.visible && students.students.count > 0
        model: students.students
        currentIndex: -1
        spacing: Theme.spaceM
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // Back to the card acted on once a dialog has closed.
        function refocus() {
            if (currentItem)
                currentItem.forceActiveFocus()
        }

        delegate: AppCard {
            id: card
            required property int index
            required property string studentId
            required property string initial
            required property string displayName
            required property string subtitle
            required property int classIndex
            required property bool needsReset
            objectName: "studentCard" + card.index
            width: ListView.view.width
            padding: Theme.spaceL
            borderColor: activeFocus ? Theme.fieldBorderFocused : Theme.divider

            // The card acted on becomes the current one, so it keeps the focus while the
            // list updates around it.
            function select() {
                ListView.view.currentIndex = card.index
            }

            RowLayout {
                anchors.fill: parent
                spacing: Theme.spaceL

                Rectangle {
                    Layout.preferredWidth: 44
                    Layout.preferredHeight: 44
                    radius: 22
                    color: Theme.blueContainer
                    Text {
                        objectName: "studentBadge"
                        anchors.centerIn: parent
                        text: card.initial
                        color: Theme.blue
                        font.pixelSize: Theme.fontSubtitle
                        font.weight: Font.Bold
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spaceXs
                    Text {
                        objectName: "studentTitle"
                        Layout.fillWidth: true
                        text: card.displayName
                        elide: Text.ElideRight
                        color: Theme.text
                        font.pixelSize: Theme.fontSubtitle
                        font.weight: Font.Bold
                    }
                    Text {
                        objectName: "studentSubtitle"
                        Layout.fillWidth: true
                        text: card.subtitle
                        elide: Text.ElideRight
                        color: Theme.textSecondary
                        font.pixelSize: Theme.fontLabel
                    }
                    // An account brought by a results pack has no password on this computer yet.
                    Pill {
                        objectName: "resetNeededPill"
                        // Shrinks (and elides) with the name on narrow cards instead of widening them.
                        Layout.fillWidth: true
                        Layout.maximumWidth: implicitWidth
                        Layout.minimumWidth: 0
                        visible: card.needsReset
                        text: "Cannot sign in: reset password"
                        iconName: "lock"
                        color: Theme.amberContainer
                        textColor: Theme.amber
                    }
                }

                ComboBox {
                    id: classBox
                    objectName: "studentClassBox"
                    Layout.preferredWidth: 130
                    implicitHeight: Theme.buttonMinSize
                    model: students.classLevels
                    currentIndex: card.classIndex
                    font.pixelSize: Theme.fontBody
                    leftPadding: Theme.fieldPadding
                    Accessible.name: "Class"
                    onActivated: index => {
                        card.select()
                        students.changeClass(card.studentId, index)
                    }
                    contentItem: Text {
                        text: classBox.displayText
                        font: classBox.font
                        color: Theme.text
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    indicator: IconItem {
                        x: classBox.width - width - Theme.spaceS
                        y: (classBox.height - height) / 2
                        width: Theme.iconMedium
                        height: Theme.iconMedium
                        name: "chevron-down"
                        color: Theme.textSecondary
                    }
                    background: Rectangle {
                        radius: Theme.buttonRadius
                        color: Theme.surface
                        border.width: classBox.activeFocus ? Theme.fieldBorderFocusedWidth : 1
                        border.color: classBox.activeFocus ? Theme.fieldBorderFocused : Theme.fieldBorder
                    }
                }
                AppButton {
                    objectName: "resetPasswordButton"
                    kind: "outlined"
                    iconName: "lock"
                    text: "Reset Password"
                    onClicked: {
                        card.select()
                        students.openReset(card.studentId)
                    }
                }
                IconButton {
                    objectName: "deleteStudentButton"
                    iconName: "trash"
                    color: Theme.error
                    toolTipText: "Delete Student"
                    onClicked: {
                        card.select()
                        students.requestDelete(card.studentId)
                    }
                }
            }
        }
    }

    DialogFrame {
        id: resetDialog
        objectName: "resetPasswordDialog"
        title: students.resetTitle
        visible: students.resetOpen
        onClosed: {
            students.cancelReset()
            list.refocus()
        }
        // Typed passwords go with the dialog.
        onAboutToShow: {
            newPassword.text = ""
            confirmPassword.text = ""
        }
        onAboutToHide: {
            newPassword.text = ""
            confirmPassword.text = ""
        }

        Text {
            objectName: "resetUsername"
            Layout.fillWidth: true
            text: students.resetUsername
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLabel
        }
        AppTextField {
            id: newPassword
            objectName: "newPasswordField"
            Layout.fillWidth: true
            label: "New Password (min 4 chars)"
            password: true
            errorText: students.passwordError
        }
        AppTextField {
            id: confirmPassword
            objectName: "confirmPasswordField"
            Layout.fillWidth: true
            label: "Confirm New Password"
            password: true
            errorText: students.confirmError
            onAccepted: students.savePassword(newPassword.text, confirmPassword.text)
        }

        buttons: [
            AppButton {
                objectName: "resetCancelButton"
                kind: "text"
                text: "Cancel"
                onClicked: students.cancelReset()
            },
            AppButton {
                objectName: "savePasswordButton"
                text: "Save Password"
                onClicked: students.savePassword(newPassword.text, confirmPassword.text)
            }
        ]
    }

    DialogFrame {
        objectName: "deleteStudentDialog"
        title: "Remove Student Account?"
        visible: students.deleteOpen
        onClosed: {
            students.cancelDelete()
            list.refocus()
        }

        Text {
            objectName: "deleteStudentText"
            Layout.fillWidth: true
            text: students.deleteText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.fontBody
        }

        buttons: [
            AppButton {
                objectName: "deleteCancelButton"
                kind: "text"
                text: "Cancel"
                onClicked: students.cancelDelete()
            },
            AppButton {
                objectName: "deleteConfirmButton"
                accent: Theme.error
                text: "Delete Student"
                onClicked: students.confirmDelete()
            }
        ]
    }
}
