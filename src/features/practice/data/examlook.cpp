/*
 * Maps the looks to their stored ids and display texts and back. fromId compares with the id of
 * each look in values(), so a new look needs an entry there and its own branch in each text, or it
 * would show the waec one.
 */
#include "examlook.h"

namespace orvane {

ExamLook ExamLook::fromId(const QString &id)
{
    for (const ExamLook look : values())
        if (look.id() == id) return look;
    return waec;
}

const QList<ExamLook> &ExamLook::values()
{
    static const QList<ExamLook> all{waec, jamb};
    return all;
}

QString ExamLook::id() const
{
    return m_value == jamb ? QStringLiteral("jamb") : QStringLiteral("waec");
}

QString ExamLook::label() const
{
    return m_value == jamb ? QStringLiteral("JAMB Look") : QStringLiteral("WAEC Look");
}

QString ExamLook::description() const
{
    return m_value == jamb ? QStringLiteral("Royal Blue UTME interface with calculator & 9-key shortcuts")
                           : QStringLiteral("Navy & Gold CB-WASSCE / BECE institutional interface");
}

} // namespace orvane
