import QtQuick
import QtQuick.Layouts
import Orvane

// One answer option: a 32-pixel letter badge and the option text. Revealed (a checked study
// answer): the correct option green, a wrong choice red; otherwise the choice in the look's
// primary colour on its tint.
Rectangle {
    id: tile
    property string letter
    property string optionText
    property bool selected
    property bool revealed
    property bool correct
    property var lookPalette: ({})
    signal clicked()

    readonly property color green: Theme.secondary
    readonly property color red: Theme.error
    readonly property string tone: revealed ? (correct ? "correct" : selected ? "wrong" : "neutral")
                                            : selected ? "selected" : "neutral"
    readonly property color accent: tone === "correct" ? green : tone === "wrong" ? red
                                  : tone === "selected" ? lookPalette.primary : lookPalette.border || Theme.fieldBorder

    implicitHeight: Math.max(56, row.implicitHeight + 2 * Theme.spaceM)
    // Reached by Tab and chosen with Space or Enter; other keys go on to the exam's keyboard map.
    activeFocusOnTab: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: "Option " + letter + ": " + optionText + (selected ? ", selected" : "")
                     + (!revealed ? "" : correct ? ", correct answer" : selected ? ", wrong answer" : "")
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: tile.clicked()
    Keys.onSpacePressed: tile.clicked()
    Keys.onReturnPressed: tile.clicked()
    Keys.onEnterPressed: tile.clicked()
    Keys.onUpPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(tile, false)
    Keys.onDownPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(tile, true)
    radius: 10
    color: tone === "correct" ? "#DCFCE7" : tone === "wrong" ? "#FEE2E2"
         : tone === "selected" ? lookPalette.tint : Theme.surface
    border.color: accent
    border.width: selected || (revealed && correct) ? 2 : 1

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spaceM
        spacing: Theme.spaceM
        Rectangle {
            objectName: "optionBadge"
            // Grows with the letter inside it.
            Layout.preferredWidth: Math.round(Theme.fontBody * 2.3)
            Layout.preferredHeight: Layout.preferredWidth
            Layout.alignment: Qt.AlignTop
            radius: width / 2
            color: tile.tone === "neutral" ? Theme.neutralFill : tile.accent
            Text {
                anchors.centerIn: parent
                text: tile.letter
                color: tile.tone === "neutral" ? Theme.text : "white"
                font.pixelSize: Theme.fontBody
                font.weight: Font.Bold
            }
        }
        Text {
            objectName: "optionText"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: tile.optionText
            wrapMode: Text.Wrap
            color: Theme.text
            font.pixelSize: Theme.fontSubtitle
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.clicked()
    }

    FocusRing { shown: tile.activeFocus; targetRadius: tile.radius }
}
