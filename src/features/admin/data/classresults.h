#pragma once

#include "core/database/tables.h"
#include "core/export/sessionresultrow.h"

#include <QList>
#include <QString>
#include <QStringList>

// The class results rules shared by the results tab and the command-line tool.
namespace orvane::classresults {

inline const QString all = QStringLiteral("all");

struct Filters {
    QString level = all;      // exam-level id
    QString classLevel = all;
    QString subject = all;
    QString search;
};

// Distinct subject names of the rows, in character-code order.
[[nodiscard]] QStringList subjectChoices(const QList<SessionResultRow> &rows);
// The chosen subject, or "all" once no row carries it any more.
[[nodiscard]] QString effectiveSubject(const QString &chosen, const QStringList &choices);
// The rows passing every filter, in their given order.
[[nodiscard]] QList<SessionResultRow> filter(const QList<SessionResultRow> &rows, const Filters &filters);
// "Level: Junior WAEC | Class: JSS 3 | Search: "ada"", the PDF sheet's description of the filters;
// a level missing from the list is named by its id.
[[nodiscard]] QString filterSummary(const Filters &filters, const QList<db::ExamLevel> &levels);

} // namespace orvane::classresults
