pragma Singleton
import QtQuick
import Orvane

// The light theme every screen shares: colours, shapes, spacing and type sizes. Type grows
// with the computer's text size; the colours switch to a stronger palette in high contrast.
QtObject {
    id: theme

    readonly property bool highContrast: AccessibilitySettings.highContrast
    readonly property real textScale: AccessibilitySettings.textScale

    // The colour of the normal palette, or of the high-contrast one.
    function pick(normal, strong) { return highContrast ? strong : normal }

    // The WCAG contrast ratio of two opaque colours, 1 to 21.
    function contrast(a, b) {
        const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        const luminance = c => 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
        const la = luminance(a)
        const lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }

    // Text in a colour that comes with the data (a grade's) rather than from this theme: in
    // high contrast it is darkened until it reads at 7:1 on its background.
    function readable(foreground, background) {
        if (!highContrast) return foreground
        let c = foreground
        for (let i = 0; i < 30 && contrast(c, background) < 7; ++i)
            c = Qt.rgba(c.r * 0.9, c.g * 0.9, c.b * 0.9, 1)
        return c
    }

    readonly property color primary: "#0D2B52"
    readonly property color primaryContainer: "#E2EBF7"
    readonly property color secondary: pick("#15803D", "#14532D")
    readonly property color secondaryContainer: "#DCFCE7"
    readonly property color tertiary: "#D99B00"
    readonly property color tertiaryContainer: "#FDF3D7"
    readonly property color error: pick("#B91C1C", "#7F1D1D")
    readonly property color errorContainer: "#FEE2E2"
    readonly property color text: pick("#0F172A", "#000000")
    readonly property color textSecondary: pick("#475569", "#1E293B")
    // Placeholders and disabled controls; still readable on the page and on cards.
    readonly property color textMuted: pick("#5E6B7F", "#334155")
    readonly property color background: pick("#F6F8FB", "#FFFFFF")
    readonly property color surface: "#FFFFFF"
    // Boxes shaded behind text (a passage, a key cap, a neutral option letter).
    readonly property color subtle: "#F1F5F9"
    readonly property color neutralFill: "#E2E8F0"
    readonly property color fieldBorder: pick("#CBD5E1", "#475569")
    readonly property color fieldBorderFocused: pick("#0D2B52", "#000000")
    readonly property real fieldBorderFocusedWidth: highContrast ? 2.5 : 1.8
    readonly property color divider: pick("#E2E8F0", "#64748B")
    readonly property color blue: pick("#1B4F9C", "#1E3A8A")
    readonly property color blueContainer: "#E8F0FE"
    readonly property color amber: pick("#B45309", "#78350F")
    readonly property color amberContainer: "#FEF3C7"
    readonly property color amberBorder: pick("#FCD34D", "#B45309")
    readonly property color amberText: pick("#78350F", "#451A03")
    readonly property color successBorder: pick("#86EFAC", "#14532D")
    readonly property color successText: pick("#14532D", "#052E16")
    readonly property color textOnPrimary: "#FFFFFF"
    // Text and pills on the navy hero and other dark panels.
    readonly property color textOnPrimaryMuted: pick("#CBD5E1", "#FFFFFF")
    readonly property color pillOnPrimary: "#1A3C68"
    readonly property color scrim: "#730F172A"
    readonly property color noticeBackground: pick("#1E293B", "#000000")
    // The exam clock in its last five minutes, and in its last minute.
    readonly property color clockWarning: pick("#D97706", "#FBBF24")
    readonly property color textOnClockWarning: pick("#0F172A", "#000000")
    readonly property color clockCritical: pick("#B91C1C", "#7F1D1D")

    // The keyboard-focus ring and the light band inside it (see FocusRing).
    readonly property color focusRing: "#0B57D0"
    readonly property color focusRingHalo: "#FFFFFF"

    // Every pair of colours the screens put together, [foreground, background, kind]: text
    // must reach 4.5:1 (7:1 in high contrast), an indicator (a border or ring that marks a
    // control or its state) 3:1 in high contrast.
    readonly property var contrastPairs: [
        ["text", "background", "text"], ["text", "surface", "text"], ["text", "subtle", "text"],
        ["text", "neutralFill", "text"], ["text", "primaryContainer", "text"],
        ["text", "blueContainer", "text"], ["text", "secondaryContainer", "text"],
        ["textSecondary", "background", "text"], ["textSecondary", "surface", "text"],
        ["textSecondary", "subtle", "text"], ["textSecondary", "neutralFill", "text"],
        ["textMuted", "background", "text"], ["textMuted", "surface", "text"],
        ["primary", "surface", "text"], ["primary", "background", "text"],
        ["primary", "primaryContainer", "text"],
        ["textOnPrimary", "primary", "text"], ["textOnPrimaryMuted", "primary", "text"],
        ["textOnPrimary", "pillOnPrimary", "text"],
        ["secondary", "surface", "text"], ["secondary", "secondaryContainer", "text"],
        ["textOnPrimary", "secondary", "text"], ["textOnPrimary", "blue", "text"], ["successText", "secondaryContainer", "text"],
        ["error", "surface", "text"], ["error", "errorContainer", "text"], ["textOnPrimary", "error", "text"],
        ["amber", "surface", "text"], ["amber", "amberContainer", "text"], ["amberText", "amberContainer", "text"],
        ["blue", "surface", "text"], ["blue", "blueContainer", "text"],
        ["textOnPrimary", "noticeBackground", "text"], ["textOnPrimaryMuted", "noticeBackground", "text"],
        ["textOnClockWarning", "clockWarning", "text"], ["textOnPrimary", "clockCritical", "text"],
        ["fieldBorder", "surface", "indicator"], ["fieldBorderFocused", "surface", "indicator"],
        ["divider", "surface", "indicator"], ["amberBorder", "amberContainer", "indicator"],
        ["successBorder", "secondaryContainer", "indicator"], ["tertiary", "primary", "indicator"], ["text", "tertiary", "text"]
    ]

    // Page content never grows wider than this; it stays centred in wider windows.
    readonly property real pageMaxWidth: 1100
    readonly property real pagePadding: 20

    readonly property real cardRadius: 12
    readonly property real cardPadding: 20
    readonly property real buttonRadius: 10
    // Controls grow with their text.
    readonly property real buttonMinSize: 30 + fontBody
    readonly property real chipHeight: 22 + fontBody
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

    readonly property string fontFamily: "Noto Sans"
    readonly property real fontCaption: Math.round(11 * textScale)
    readonly property real fontSmall: Math.round(12 * textScale)
    readonly property real fontLabel: Math.round(13 * textScale)
    readonly property real fontBody: Math.round(14 * textScale)
    readonly property real fontSubtitle: Math.round(16 * textScale)
    readonly property real fontTitle: Math.round(18 * textScale)
    readonly property real fontHeadline: Math.round(22 * textScale)
    readonly property real fontHeading: Math.round(28 * textScale)
    readonly property real fontDisplay: Math.round(32 * textScale)

    // Icons grow half as fast as the text beside them.
    readonly property real iconScale: 1 + (textScale - 1) / 2
    readonly property real iconSmall: Math.round(16 * iconScale)
    readonly property real iconMedium: Math.round(20 * iconScale)
    readonly property real iconLarge: Math.round(24 * iconScale)
}
