#pragma once

#include "core/database/tables.h"

#include <QList>
#include <QMetaType>

namespace orvane {

// One row of the bank list: the bank (archived or not) with the names it is shown under.
struct BankSummary {
    db::QuestionBank bank;
    QString subjectName;
    QString examLevelShortName;

    bool operator==(const BankSummary &) const = default;
};

} // namespace orvane

Q_DECLARE_METATYPE(orvane::BankSummary)
