#pragma once

#include "core/database/tables.h"

#include <QList>
#include <QString>

#include <utility>

namespace orvane {

// One question of a loaded paper with the student's answer row.
struct ExamQuestionItem {
    db::SessionAnswer answer;
    db::Question question;
    // Option letter -> option text, in the order the options are stored.
    QList<std::pair<QString, QString>> options;

    // The same question and options with another answer row.
    [[nodiscard]] ExamQuestionItem withAnswer(const db::SessionAnswer &newAnswer) const
    {
        ExamQuestionItem copy = *this;
        copy.answer = newAnswer;
        return copy;
    }
    bool operator==(const ExamQuestionItem &) const = default;
};

} // namespace orvane
