/*
 * Narrows a list of results by level, class, subject and free text, and puts the same choices into
 * words. The subject choices are taken from the rows, a remembered choice is checked against them,
 * and one Filters value then drives both the row filter and the summary. The word "all" lifts a
 * restriction, as an empty search does. Nothing is kept between calls.
 */
#include "classresults.h"

#include <QSet>

#include <algorithm>

namespace orvane::classresults {

QStringList subjectChoices(const QList<SessionResultRow> &rows)
{
    // Thousands of rows share a dozen names: collect the distinct ones, then sort those.
    QSet<QString> distinct;
    for (const SessionResultRow &row : rows) distinct.insert(row.subjectName);
    QStringList names(distinct.cbegin(), distinct.cend());
    // QString's operator< compares UTF-16 code units: upper case before lower case.
    std::sort(names.begin(), names.end());
    return names;
}

QString effectiveSubject(const QString &chosen, const QStringList &choices)
{
    // Reads as (chosen is all or is listed) ? chosen : all, since the conditional binds last.
    return chosen == all || choices.contains(chosen) ? chosen : all;
}

QList<SessionResultRow> filter(const QList<SessionResultRow> &rows, const Filters &filters)
{
    // Lowered here once, and each row's texts are lowered below, so the search ignores case.
    const QString search = filters.search.trimmed().toLower();
    // Nothing chosen: the same (shared) list, without copying a row.
    if (filters.level == all && filters.classLevel == all && filters.subject == all && search.isEmpty()) return rows;
    QList<SessionResultRow> out;
    for (const SessionResultRow &row : rows) {
        if (filters.level != all && row.examLevelId != filters.level) continue;
        if (filters.classLevel != all && row.classLevel != filters.classLevel) continue;
        if (filters.subject != all && row.subjectName != filters.subject) continue;
        // One match among the four texts is enough, whereas the three choices above must all hold.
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
    // Trimmed but not lowered, so the summary shows the search as it was typed.
    const QString search = filters.search.trimmed();
    if (!search.isEmpty()) parts << QStringLiteral("Search: \"%1\"").arg(search);
    return parts.join(QStringLiteral(" | "));
}

} // namespace orvane::classresults
