#include "classresults.h"

#include <algorithm>

namespace orvane::classresults {

QStringList subjectChoices(const QList<SessionResultRow> &rows)
{
    QStringList names;
    names.reserve(rows.size());
    for (const SessionResultRow &row : rows) names.append(row.subjectName);
    // QString's operator< compares UTF-16 code units: upper case before lower case.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

QString effectiveSubject(const QString &chosen, const QStringList &choices)
{
    return chosen == all || choices.contains(chosen) ? chosen : all;
}

QList<SessionResultRow> filter(const QList<SessionResultRow> &rows, const Filters &filters)
{
    const QString search = filters.search.trimmed().toLower();
    QList<SessionResultRow> out;
    for (const SessionResultRow &row : rows) {
        if (filters.level != all && row.examLevelId != filters.level) continue;
        if (filters.classLevel != all && row.classLevel != filters.classLevel) continue;
        if (filters.subject != all && row.subjectName != filters.subject) continue;
        if (!search.isEmpty() && !row.candidateName.toLower().contains(search) &&
            !row.username.toLower().contains(search) && !row.subjectName.toLower().contains(search) &&
            !row.classLevel.toLower().contains(search))
            continue;
        out.append(row);
    }
    return out;
}

QString filterSummary(const Filters &filters, const QList<db::ExamLevel> &levels)
{
    QStringList parts;
    if (filters.level == all) {
        parts << QStringLiteral("All Levels");
    } else {
        const auto level = std::find_if(levels.begin(), levels.end(),
                                        [&](const db::ExamLevel &l) { return l.id == filters.level; });
        parts << QStringLiteral("Level: ") + (level == levels.end() ? filters.level : level->shortName);
    }
    if (filters.classLevel != all) parts << QStringLiteral("Class: ") + filters.classLevel;
    if (filters.subject != all) parts << QStringLiteral("Subject: ") + filters.subject;
    const QString search = filters.search.trimmed();
    if (!search.isEmpty()) parts << QStringLiteral("Search: \"%1\"").arg(search);
    return parts.join(QStringLiteral(" | "));
}

} // namespace orvane::classresults
