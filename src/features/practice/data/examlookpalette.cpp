#include "examlookpalette.h"

namespace orvane {

const ExamLookPalette &ExamLookPalette::waec()
{
    static const ExamLookPalette palette{ExamLook::waec, QStringLiteral("WAEC / BECE CBT"),
                                         0xFF0D2B52, 0xFFD99B00, 0xFF0D2B52, 0xFFE8EEF7,
                                         0xFF15803D, 0xFFD97706, 0xFF0D2B52};
    return palette;
}

const ExamLookPalette &ExamLookPalette::jamb()
{
    static const ExamLookPalette palette{ExamLook::jamb, QStringLiteral("JAMB UTME CBT"),
                                         0xFF1B4F9C, 0xFF60A5FA, 0xFF1B4F9C, 0xFFE8F0FE,
                                         0xFF16A34A, 0xFF7E22CE, 0xFF1B4F9C};
    return palette;
}

const ExamLookPalette &ExamLookPalette::of(ExamLook look)
{
    return look == ExamLook::jamb ? jamb() : waec();
}

} // namespace orvane
