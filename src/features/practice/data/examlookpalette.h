#pragma once

#include "examlook.h"

#include <QList>
#include <QRgb>
#include <QString>

namespace orvane {

// The colours of one look: the only thing that differs between the two looks. Each look has a
// normal and a high-contrast palette.
struct ExamLookPalette {
    ExamLook look;
    QString badgeTitle;        // shown in the exam header
    QRgb headerBackground;
    QRgb accent;               // line under the header, preview stripe
    QRgb primary;              // main buttons, selected option badge, look-card title and border
    QRgb tint;                 // selected option background, question-number badge, selected look card
    QRgb answeredCell;
    QRgb flagged;              // flagged palette cell
    QRgb currentCell;
    QRgb flaggedText;          // the flag buttons' text and icon once flagged, on white
    // The numbers on coloured cells and badges, and the neutral border of both looks.
    QRgb onHeader = 0xFFFFFFFF;
    QRgb onPrimary = 0xFFFFFFFF;
    QRgb onAnswered = 0xFFFFFFFF;
    QRgb onFlagged = 0xFFFFFFFF;
    QRgb onCurrent = 0xFFFFFFFF;
    QRgb border = 0xFFCBD5E1;
    QRgb surface = 0xFFFFFFFF; // the question card the options and the navigator sit on

    [[nodiscard]] static const ExamLookPalette &waec();
    [[nodiscard]] static const ExamLookPalette &jamb();
    [[nodiscard]] static const ExamLookPalette &of(ExamLook look, bool highContrast = false);

    // Every pair of colours the exam screen puts together: text reaches 4.5:1 (7:1 in high
    // contrast), an indicator (a border or line that marks a state) 3:1 in high contrast.
    enum class Kind { text, indicator };
    struct Pair {
        const char *foreground;
        const char *background;
        QRgb ExamLookPalette::*foregroundColour;
        QRgb ExamLookPalette::*backgroundColour;
        Kind kind;
    };
    [[nodiscard]] static const QList<Pair> &contrastPairs();
};

} // namespace orvane
