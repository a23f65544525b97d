/*
 * Holds the logic behind the snapshot the exam screen draws from. A change goes through copyWith,
 * which returns a new value and leaves the old one as it was. Counts, mode and look are worked out
 * from the bundle on each call, so they cannot drift from the answers; without a bundle they fall
 * back to zero, false or the default look.
 */
#include "examviewstate.h"

#include "features/practice/data/practicemode.h"

#include <algorithm>

namespace orvane {

ExamViewState ExamViewState::notFound(const QString &sessionId)
{
    ExamViewState state;
    state.sessionId = sessionId;
    state.isNotFound = true;
    return state;
}

ExamViewState ExamViewState::copyWith(const Changes &changes) const
{
    ExamViewState next = *this;
    // An absent bundle means "keep", so a copy can swap the bundle but cannot drop it.
    if (changes.bundle) next.bundle = changes.bundle;
    if (changes.currentIndex) next.currentIndex = *changes.currentIndex;
    if (changes.remainingSeconds) next.remainingSeconds = *changes.remainingSeconds;
    if (changes.elapsedSeconds) next.elapsedSeconds = *changes.elapsedSeconds;
    if (changes.isSubmitting) next.isSubmitting = *changes.isSubmitting;
    if (changes.isSubmitted) next.isSubmitted = *changes.isSubmitted;
    if (changes.submitError) next.submitError = changes.submitError;
    if (changes.clearSubmitError) next.submitError.reset();
    return next;
}

const ExamQuestionItem *ExamViewState::currentItem() const
{
    // copyWith takes any index, so the range is checked here: with 40 items, both 40 and -1 give
    // null.
    if (!bundle || currentIndex < 0 || currentIndex >= bundle->items.size()) return nullptr;
    // Points into this state's own bundle, so it is valid only while this state lives unchanged.
    return &bundle->items[currentIndex];
}

int ExamViewState::answeredCount() const
{
    if (!bundle) return 0;
    return int(std::count_if(bundle->items.cbegin(), bundle->items.cend(),
                             [](const ExamQuestionItem &item) { return item.answer.selectedOption.has_value(); }));
}

int ExamViewState::flaggedCount() const
{
    if (!bundle) return 0;
    return int(std::count_if(bundle->items.cbegin(), bundle->items.cend(),
                             [](const ExamQuestionItem &item) { return item.answer.isFlagged; }));
}

bool ExamViewState::isTimed() const
{
    return bundle && PracticeMode::isTimed(bundle->session.practiceMode);
}

bool ExamViewState::allowInstantFeedback() const
{
    return bundle && !isTimed() && bundle->session.instantFeedback;
}

ExamLook ExamViewState::examLook() const
{
    return ExamLook::fromId(bundle ? bundle->session.examLook : QString());
}

} // namespace orvane
