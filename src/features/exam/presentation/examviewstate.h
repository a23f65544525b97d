#pragma once

#include "features/exam/data/examsessionbundle.h"
#include "features/practice/data/examlook.h"

#include <QString>

#include <optional>

namespace orvane {

// What the exam screen draws from; a value that is replaced whole on every change.
struct ExamViewState {
    QString sessionId;
    bool isNotFound = false;
    std::optional<ExamSessionBundle> bundle; // none only when not found
    int currentIndex = 0;
    int remainingSeconds = 0; // timed: seconds left; study: the stored value, not shown
    int elapsedSeconds = 0;
    bool isSubmitting = false;
    bool isSubmitted = false;
    std::optional<QString> submitError;

    // The state of a session that does not exist.
    [[nodiscard]] static ExamViewState notFound(const QString &sessionId);

    // Absent fields keep their value; clearSubmitError removes the error whatever submitError says.
    struct Changes {
        std::optional<ExamSessionBundle> bundle = {};
        std::optional<int> currentIndex = {};
        std::optional<int> remainingSeconds = {};
        std::optional<int> elapsedSeconds = {};
        std::optional<bool> isSubmitting = {};
        std::optional<bool> isSubmitted = {};
        std::optional<QString> submitError = {};
        bool clearSubmitError = false;
    };
    [[nodiscard]] ExamViewState copyWith(const Changes &changes) const;

    // Derived values; without a bundle they are those of an empty paper.
    [[nodiscard]] int itemCount() const { return bundle ? int(bundle->items.size()) : 0; }
    [[nodiscard]] const ExamQuestionItem *currentItem() const;
    [[nodiscard]] int answeredCount() const;
    [[nodiscard]] int flaggedCount() const;
    [[nodiscard]] bool isTimed() const;
    [[nodiscard]] bool allowInstantFeedback() const;
    [[nodiscard]] ExamLook examLook() const;

    bool operator==(const ExamViewState &) const = default;
};

} // namespace orvane
