#pragma once

#include "core/database/tables.h"

#include <QList>

namespace orvane {

// One subject of a level with the banks a paper can be drawn from.
struct SubjectAvailability {
    db::Subject subject;
    QList<db::QuestionBank> banks; // not archived, newest year first
    qint64 totalQuestions = 0;     // sum of the banks' question_count

    [[nodiscard]] bool hasQuestions() const { return totalQuestions > 0; }
    bool operator==(const SubjectAvailability &) const = default;
};

} // namespace orvane
