pragma Singleton
import QtQuick

// The one light theme: colours, shapes, spacing and type sizes every screen shares.
QtObject {
    readonly property color primary: "#0D2B52"
    readonly property color primaryContainer: "#E2EBF7"
    readonly property color secondary: "#15803D"
    readonly property color secondaryContainer: "#DCFCE7"
    readonly property color tertiary: "#D99B00"
    readonly property color tertiaryContainer: "#FDF3D7"
    readonly property color error: "#B91C1C"
    readonly property color errorContainer: "#FEE2E2"
    readonly property color text: "#0F172A"
    readonly property color textSecondary: "#475569"
    readonly property color textMuted: "#94A3B8"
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
    readonly property color amberBorder: "#FCD34D"
    readonly property color amberText: "#78350F"
    readonly property color textOnPrimary: "#FFFFFF"
    // Text and pills on the navy hero and other dark panels.
    readonly property color textOnPrimaryMuted: "#CBD5E1"
    readonly property color pillOnPrimary: "#1A3C68"
    readonly property color scrim: "#730F172A"
    readonly property color noticeBackground: "#1E293B"

    // Page content never grows wider than this; it stays centred in wider windows.
    readonly property real pageMaxWidth: 1100
    readonly property real pagePadding: 20

    readonly property real cardRadius: 12
    readonly property real cardPadding: 20
    readonly property real buttonRadius: 10
    readonly property real buttonMinSize: 44
    readonly property real chipHeight: 36
    readonly property real fieldPadding: 14
    readonly property real dialogRadius: 16
    readonly property int buttonWeight: Font.DemiBold

    // Spacing steps.
    readonly property real spaceXs: 4
    readonly property real spaceS: 8
    readonly property real spaceM: 12
    readonly property real spaceL: 16
    readonly property real spaceXl: 24
    readonly property real spaceXxl: 32
    // The keyboard-focus ring and the light band inside it (see FocusRing).
    readonly property color focusRing: "#0B57D0"
    readonly property color focusRingHalo: "#FFFFFF"


    readonly property string fontFamily: "Noto Sans"
    readonly property real fontCaption: 11
    readonly property real fontSmall: 12
    readonly property real fontLabel: 13
    readonly property real fontBody: 14
    readonly property real fontSubtitle: 16
    readonly property real fontTitle: 18
    readonly property real fontHeadline: 22
    readonly property real fontHeading: 28
    readonly property real fontDisplay: 32

    readonly property real iconSmall: 16
    readonly property real iconMedium: 20
    readonly property real iconLarge: 24
}
