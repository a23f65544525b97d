#pragma once

#include "core/database/tables.h"
#include "examquestionitem.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// A loaded paper: the session as stored when loaded and its questions in paper order.
// Copies share the unchanged parts (Qt's implicit sharing).
struct ExamSessionBundle {
    db::ExamSession session;
    QList<ExamQuestionItem> items;
    QString examTitle;                    // the level's short name, or "CBT Practice"
    std::optional<QString> instructions;  // of the first listed bank

    // The same paper with one item carrying a new answer row.
    [[nodiscard]] ExamSessionBundle withAnswer(qsizetype index, const db::SessionAnswer &answer) const
    {
        ExamSessionBundle copy = *this;
        copy.items[index] = items[index].withAnswer(answer);
        return copy;
    }
    bool operator==(const ExamSessionBundle &) const = default;
};

} // namespace orvane
