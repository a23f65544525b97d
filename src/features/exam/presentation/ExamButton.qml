import QtQuick
import QtQuick.Layouts
import Orvane

// An AppButton with an exam glyph before and/or after its label.
AppButton {
    id: control
    property string leadingGlyph
    property string trailingGlyph

    // The row is reached as the only child: an id inside contentItem would stop its deferral.
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        RowLayout {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 6
            ExamGlyph {
                visible: control.leadingGlyph !== ""
                name: control.leadingGlyph
                color: control.contentColor
                Layout.preferredWidth: Theme.iconMedium
                Layout.preferredHeight: Theme.iconMedium
            }
            Text {
                Layout.fillWidth: true
                text: control.text
                font: control.font
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: control.contentColor
            }
            ExamGlyph {
                visible: control.trailingGlyph !== ""
                name: control.trailingGlyph
                color: control.contentColor
                Layout.preferredWidth: Theme.iconMedium
                Layout.preferredHeight: Theme.iconMedium
            }
        }
    }
}
