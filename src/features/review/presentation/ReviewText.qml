import QtQuick
import Orvane

// Body text of the review screen.
Text {
    color: Theme.text
    wrapMode: Text.Wrap
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontBody
}
