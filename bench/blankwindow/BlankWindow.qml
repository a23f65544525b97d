import QtQuick

// Nothing but the page background.
Rectangle {
    color: "#f6f8fb"
}
