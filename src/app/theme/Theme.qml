pragma Singleton
import QtQuick

// The one light theme: colours, shapes and type sizes every screen shares.
QtObject {
    readonly property color primary: "#0D2B52"
    readonly property color primaryContainer: "#E2EBF7"
    readonly property color secondary: "#15803D"
    readonly property color secondaryContainer: "#DCFCE7"
    readonly property color tertiary: "#D99B00"
    readonly property color error: "#B91C1C"
    readonly property color errorContainer: "#FEE2E2"
    readonly property color text: "#0F172A"
    readonly property color textSecondary: "#475569"
    readonly property color background: "#F6F8FB"
    readonly property color surface: "#FFFFFF"
    readonly property color fieldBorder: "#CBD5E1"
    readonly property color fieldBorderFocused: "#0D2B52"
    readonly property real fieldBorderFocusedWidth: 1.8
    readonly property color divider: "#E2E8F0"
    readonly property color blue: "#1B4F9C"
    readonly property color blueContainer: "#E8F0FE"
    readonly property color amber: "#B45309"
    readonly property color amberContainer: "#FEF3C7"

    readonly property real cardRadius: 12
    readonly property real buttonRadius: 10
    readonly property real buttonMinSize: 44
    readonly property real fieldPadding: 14
    readonly property int buttonWeight: Font.DemiBold

    readonly property string fontFamily: "Noto Sans"
    readonly property real fontSmall: 12
    readonly property real fontBody: 14
    readonly property real fontTitle: 18
    readonly property real fontHeading: 28
}
