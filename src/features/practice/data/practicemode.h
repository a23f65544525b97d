#pragma once

#include <QList>
#include <QString>

namespace orvane {

// Timed exam or untimed study; the id is what exam_sessions.practice_mode stores.
class PracticeMode {
public:
    enum Value { timedExam, untimedPractice };

    constexpr PracticeMode(Value value = timedExam) noexcept : m_value(value) {} // NOLINT: a Value is a mode
    // A stored paper is timed exactly when its mode is "timedExam"; any other text is study.
    [[nodiscard]] static PracticeMode fromId(const QString &id);
    [[nodiscard]] static bool isTimed(const QString &storedMode) { return fromId(storedMode) == timedExam; }
    [[nodiscard]] static const QList<PracticeMode> &values();

    [[nodiscard]] constexpr Value value() const { return m_value; }
    [[nodiscard]] QString id() const;
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString description() const;

    constexpr bool operator==(const PracticeMode &) const = default;

private:
    Value m_value;
};

} // namespace orvane
