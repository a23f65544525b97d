pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Orvane

// The four-function calculator of the exam, mouse only; every opening starts from 0.
DialogFrame {
    id: dialog
    objectName: "calculatorDialog"
    preferredWidth: 320
    padding: Theme.spaceL

    readonly property var rows: [
        ["C", "⌫", "√", "÷"],
        ["7", "8", "9", "×"],
        ["4", "5", "6", "−"],
        ["1", "2", "3", "+"],
        ["±", "0", ".", "="]
    ]
    readonly property var operatorKeys: ["⌫", "√", "÷", "×", "−", "+"]
    // What a screen reader says for the keys that are symbols.
    readonly property var spokenKeys: ({ "C": "Clear", "⌫": "Backspace", "√": "Square root", "÷": "Divide",
                                         "×": "Multiply", "−": "Minus", "+": "Plus", "±": "Change sign",
                                         ".": "Decimal point", "=": "Equals" })

    onAboutToShow: calculator.reset()

    BasicCalculator { id: calculator }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spaceS
        IconItem {
            name: "calculator"
            color: Theme.blue
            Layout.preferredWidth: Theme.iconMedium
            Layout.preferredHeight: Theme.iconMedium
        }
        Text {
            Layout.fillWidth: true
            text: "CBT Basic Calculator"
            color: Theme.text
            font.pixelSize: Theme.fontSubtitle
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        IconButton {
            objectName: "calculatorCloseButton"
            iconName: "close"
            toolTipText: "Close Calculator"
            focusPolicy: Qt.NoFocus
            onClicked: dialog.close()
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: displayColumn.implicitHeight + 2 * Theme.spaceM
        radius: 10
        color: "#F1F5F9"
        border.color: Theme.divider
        ColumnLayout {
            id: displayColumn
            anchors.fill: parent
            anchors.margins: Theme.spaceM
            spacing: 2
            Text {
                objectName: "calculatorHistory"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(implicitHeight, 16)
                text: calculator.history
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSmall
            }
            TextEdit {
                objectName: "calculatorDisplay"
                Layout.fillWidth: true
                text: calculator.display
                readOnly: true
                selectByMouse: true
                horizontalAlignment: Text.AlignRight
                color: Theme.text
                font.pixelSize: 30
                font.weight: Font.Bold
            }
        }
    }

    GridLayout {
        Layout.fillWidth: true
        columns: 4
        rowSpacing: 8
        columnSpacing: 8
        Repeater {
            model: dialog.rows.reduce((keys, row) => keys.concat(row), [])
            AbstractButton {
                id: key
                required property string modelData
                readonly property string style: key.modelData === "=" ? "equals" : key.modelData === "C" ? "clear"
                    : dialog.operatorKeys.indexOf(key.modelData) >= 0 ? "operator" : "digit"
                objectName: "calcKey_" + key.modelData
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 46
                focusPolicy: Qt.NoFocus
                text: key.modelData
                Accessible.name: dialog.spokenKeys[key.modelData] || key.modelData
                onClicked: calculator.press(key.modelData)
                contentItem: Text {
                    text: key.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: key.style === "equals" ? "white" : key.style === "clear" ? Theme.error
                         : key.style === "operator" ? Theme.blue : Theme.text
                    font.pixelSize: Theme.fontTitle
                    font.weight: Font.DemiBold
                }
                background: Rectangle {
                    radius: 10
                    color: {
                        const base = key.style === "equals" ? Theme.blue : key.style === "clear" ? "#FEE2E2"
                                   : key.style === "operator" ? "#E8F0FE" : "#FFFFFF"
                        return key.down ? Qt.darker(base, 1.1) : base
                    }
                    border.width: key.style === "digit" ? 1 : 0
                    border.color: Theme.divider
                }
            }
        }
    }
}
