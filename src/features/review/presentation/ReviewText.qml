import QtQuick
import Orvane

// Body text of the review screen.
Text {
    color: Theme.text
    wrapMode: Text.Wrap
    font.pixelSize: Theme.fontBody
}
