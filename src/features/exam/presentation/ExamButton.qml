import QtQuick
import QtQuick.Layouts
import Orvane

// An AppButton with an exam glyph before and/or after its label.
AppButton {
    id: control
    property string leadingGlyph
    property string trailingGlyph

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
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
