pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// Segments side by side of which exactly one is selected; the owner binds currentIndex to
// its controller and sets it there on selected(index).
Rectangle {
    id: control
    property var labels: []
    property int currentIndex: 0
    signal selected(int index)

    implicitHeight: Theme.buttonMinSize
    radius: Theme.buttonRadius
    color: Theme.background
    border.width: 1
    border.color: Theme.fieldBorder

    RowLayout {
        anchors.fill: parent
        anchors.margins: 3
        spacing: 3
        Repeater {
            model: control.labels
            delegate: AbstractButton {
                id: segment
                required property int index
                required property string modelData
                objectName: "segment_" + segment.index
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: segment.modelData
                checked: segment.index === control.currentIndex
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.RadioButton
                Accessible.checked: checked
                Accessible.name: text
                Keys.onReturnPressed: segment.clicked()
                Keys.onEnterPressed: segment.clicked()
                Keys.onLeftPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(segment, false)
                Keys.onRightPressed: event => event.accepted = KeyboardFocus.moveAmongSiblings(segment, true)
                onClicked: control.selected(segment.index)
                contentItem: Text {
                    text: segment.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    color: segment.checked ? Theme.textOnPrimary : Theme.textSecondary
                    font.pixelSize: Theme.fontBody
                    font.weight: Font.DemiBold
                }
                background: Rectangle {
                    radius: Theme.buttonRadius - 2
                    color: segment.checked ? Theme.primary
                         : segment.hovered ? Theme.primaryContainer : "transparent"
                    FocusRing { shown: segment.visualFocus; targetRadius: Theme.buttonRadius - 2 }
                }
            }
        }
    }
}
