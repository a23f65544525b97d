/*
 * Builds the colour sets of the looks and picks one by look and contrast. Each palette is a
 * function-local static, built on first use and then handed out by reference. contrastPairs lists
 * the colour combinations as pointers to members, so one list can be applied to whichever palette
 * is being measured.
 */
#include "examlookpalette.h"

namespace orvane {

namespace {

// Takes the palette by value, so the one passed in stays unchanged.
ExamLookPalette strong(ExamLookPalette palette)
{
    // The light default border is too faint for the 3:1 an indicator needs on the white surface;
    // this dark one reaches it.
    palette.border = 0xFF475569;
    return palette;
}

} // namespace

const ExamLookPalette &ExamLookPalette::waec()
{
    static const ExamLookPalette palette = [] {
        // The values are matched by position, so they must follow the declaration order of the
        // fields; those left out keep their defaults, such as white numbers.
        ExamLookPalette p{ExamLook::waec, QStringLiteral("WAEC / BECE CBT"),
                          0xFF0D2B52, 0xFFD99B00, 0xFF0D2B52, 0xFFE8EEF7,
                          0xFF15803D, 0xFFD97706, 0xFF0D2B52, 0xFFB45309};
        p.onFlagged = 0xFF0F172A; // white on the amber cell would be too faint
        return p;
    }();
    return palette;
}

const ExamLookPalette &ExamLookPalette::jamb()
{
    static const ExamLookPalette palette = [] {
        ExamLookPalette p{ExamLook::jamb, QStringLiteral("JAMB UTME CBT"),
                          0xFF1B4F9C, 0xFF60A5FA, 0xFF1B4F9C, 0xFFE8F0FE,
                          0xFF16A34A, 0xFF7E22CE, 0xFF1B4F9C, 0xFF7E22CE};
        p.onAnswered = 0xFF0F172A; // white on the light green cell would be too faint
        return p;
    }();
    return palette;
}

const ExamLookPalette &ExamLookPalette::of(ExamLook look, bool highContrast)
{
    if (!highContrast) return look == ExamLook::jamb ? jamb() : waec();
    // The same looks in darker, fuller colours.
    static const ExamLookPalette strongWaec = strong({ExamLook::waec, waec().badgeTitle,
                                                      0xFF0D2B52, 0xFFFBBF24, 0xFF0D2B52, 0xFFE8EEF7,
                                                      0xFF14532D, 0xFF7C2D12, 0xFF000000, 0xFF7C2D12});
    static const ExamLookPalette strongJamb = strong({ExamLook::jamb, jamb().badgeTitle,
                                                      0xFF1E3A8A, 0xFF93C5FD, 0xFF1E3A8A, 0xFFE8F0FE,
                                                      0xFF14532D, 0xFF581C87, 0xFF000000, 0xFF581C87});
    return look == ExamLook::jamb ? strongJamb : strongWaec;
}

const QList<ExamLookPalette::Pair> &ExamLookPalette::contrastPairs()
{
    using P = ExamLookPalette;
    // primary on surface is listed twice because it is used both as text and as a border, and the
    // two kinds have different minimum ratios.
    static const QList<Pair> pairs{
        {"onHeader", "headerBackground", &P::onHeader, &P::headerBackground, Kind::text},
        {"headerBackground", "onHeader", &P::headerBackground, &P::onHeader, Kind::text}, // the look badge
        {"onPrimary", "primary", &P::onPrimary, &P::primary, Kind::text},
        {"primary", "tint", &P::primary, &P::tint, Kind::text},
        {"primary", "surface", &P::primary, &P::surface, Kind::text},
        {"onAnswered", "answeredCell", &P::onAnswered, &P::answeredCell, Kind::text},
        {"onFlagged", "flagged", &P::onFlagged, &P::flagged, Kind::text},
        {"onCurrent", "currentCell", &P::onCurrent, &P::currentCell, Kind::text},
        {"flaggedText", "surface", &P::flaggedText, &P::surface, Kind::text},
        {"accent", "headerBackground", &P::accent, &P::headerBackground, Kind::indicator},
        {"border", "surface", &P::border, &P::surface, Kind::indicator},
        {"primary", "surface", &P::primary, &P::surface, Kind::indicator}, // the selected option's border
    };
    return pairs;
}

} // namespace orvane
