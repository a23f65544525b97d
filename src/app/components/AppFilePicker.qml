pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Orvane

// Picks several files at once where Qt's own file dialog can only pick one (Linux without a
// desktop file chooser): folders open with a click, files are ticked, "Open" hands over the
// ticked files in the order shown. Only files matching nameFilters (globs such as "*.json")
// are listed.
DialogFrame {
    id: picker
    objectName: "filePicker"
    property url folder
    property var nameFilters: []
    // Ticked files, as local-file URL texts (texts compare by value, url values do not).
    property var chosen: []
    signal filesChosen(var urls)
    // The folder above, or "" at the top of the file system.
    readonly property string parentFolder: {
        const path = String(folder).replace(/\/+$/, "")
        const cut = path.lastIndexOf("/")
        return cut > "file://".length ? path.substring(0, cut)
             : path.length > "file://".length ? "file:///" : ""
    }

    preferredWidth: 620
    onOpened: chosen = []

    function toggle(url) {
        const at = chosen.indexOf(url)
        const next = chosen.slice()
        if (at >= 0) next.splice(at, 1)
        else next.push(url)
        chosen = next
    }

    FolderListModel {
        id: files
        folder: picker.folder
        nameFilters: picker.nameFilters
        showDirsFirst: true
        showDotAndDotDot: false
        sortCaseSensitive: false
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spaceS
        AppButton {
            objectName: "pickerUp"
            kind: "outlined"
            iconName: "arrow-back"
            text: "Up"
            enabled: picker.parentFolder !== ""
            onClicked: picker.folder = picker.parentFolder
        }
        Text {
            objectName: "pickerFolder"
            Layout.fillWidth: true
            text: decodeURIComponent(String(picker.folder).replace(/^file:\/\//, ""))
            elide: Text.ElideMiddle
            color: Theme.textSecondary
            font.pixelSize: Theme.fontLabel
        }
    }

    ListView {
        id: list
        objectName: "pickerList"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(320, Math.max(120, contentHeight))
        clip: true
        model: files
        ScrollBar.vertical: ScrollBar {}
        delegate: AbstractButton {
            id: entry
            required property string fileName
            required property url fileUrl
            required property bool fileIsDir
            readonly property bool ticked: picker.chosen.indexOf(String(entry.fileUrl)) >= 0
            objectName: "pickerEntry_" + fileName
            width: ListView.view.width
            implicitHeight: Theme.buttonMinSize
            hoverEnabled: true
            Accessible.role: fileIsDir ? Accessible.Button : Accessible.CheckBox
            Accessible.name: fileIsDir ? "Folder " + fileName : fileName
            Accessible.checkable: !fileIsDir
            Accessible.checked: ticked
            background: Rectangle {
                radius: Theme.buttonRadius
                color: entry.ticked ? Theme.primaryContainer : entry.hovered ? Theme.background : "transparent"
                FocusRing { shown: entry.visualFocus; targetRadius: Theme.buttonRadius; inset: true }
            }
            contentItem: RowLayout {
                spacing: Theme.spaceS
                IconItem {
                    Layout.leftMargin: Theme.spaceS
                    width: Theme.iconMedium
                    height: Theme.iconMedium
                    name: entry.fileIsDir ? "chevron-right" : entry.ticked ? "check-circle" : "file"
                    color: entry.ticked ? Theme.primary : Theme.textSecondary
                }
                Text {
                    Layout.fillWidth: true
                    text: entry.fileName
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    color: Theme.text
                    font.pixelSize: Theme.fontBody
                    font.weight: entry.fileIsDir ? Font.DemiBold : Font.Normal
                }
            }
            onClicked: entry.fileIsDir ? picker.folder = entry.fileUrl : picker.toggle(String(entry.fileUrl))
        }
    }

    Text {
        objectName: "pickerCount"
        Layout.fillWidth: true
        text: files.count === 0 ? "No matching files in this folder."
                                : picker.chosen.length + " file(s) selected"
        color: Theme.textSecondary
        font.pixelSize: Theme.fontLabel
    }

    buttons: [
        AppButton {
            objectName: "pickerCancel"
            kind: "text"
            text: "Cancel"
            onClicked: picker.close()
        },
        AppButton {
            objectName: "pickerOpen"
            text: "Open"
            enabled: picker.chosen.length > 0
            onClicked: {
                // In the order the folder lists them, not the order they were ticked.
                const urls = []
                for (let i = 0; i < files.count; ++i) {
                    const url = files.get(i, "fileUrl").toString()
                    if (picker.chosen.indexOf(url) >= 0) urls.push(url)
                }
                picker.close()
                picker.filesChosen(urls)
            }
        }
    ]
}
