#pragma once

#include "examlook.h"

#include <QRgb>
#include <QString>

namespace orvane {

// The colours of one look: the only thing that differs between the two looks.
struct ExamLookPalette {
    ExamLook look;
    QString badgeTitle;        // shown in the exam header
    QRgb headerBackground;
    QRgb accent;               // line under the header, preview stripe
    QRgb primary;              // main buttons, selected option badge, look-card title and border
    QRgb tint;                 // selected option background, question-number badge, selected look card
    QRgb answeredCell;
    QRgb flagged;              // flagged palette cell and flag button
    QRgb currentCell;
    // White text on coloured cells and badges, and the neutral border of both looks.
    QRgb onHeader = 0xFFFFFFFF;
    QRgb onPrimary = 0xFFFFFFFF;
    QRgb onAnswered = 0xFFFFFFFF;
    QRgb onFlagged = 0xFFFFFFFF;
    QRgb border = 0xFFCBD5E1;

    [[nodiscard]] static const ExamLookPalette &waec();
    [[nodiscard]] static const ExamLookPalette &jamb();
    [[nodiscard]] static const ExamLookPalette &of(ExamLook look);
};

} // namespace orvane
