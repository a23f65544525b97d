import QtQuick
import QtQuick.Dialogs

// The open/save dialog every screen uses. Qt's own dialog (the one Linux gets without a
// desktop file chooser) labels its accept button "Open" even when saving, so the labels are
// set here; owners set the title, mode, filters ("JSON question banks (*.json)") and start
// folder as before.
FileDialog {
    acceptLabel: fileMode === FileDialog.SaveFile ? "Save" : "Open"
    rejectLabel: "Cancel"
}
