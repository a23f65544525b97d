#pragma once

#include <QList>
#include <QString>

namespace orvane {

// The interface look of a paper; the id is what exam_sessions.exam_look and the
// default_exam_look setting store.
class ExamLook {
public:
    enum Value { waec, jamb };

    constexpr ExamLook(Value value = waec) noexcept : m_value(value) {} // NOLINT: a Value is a look
    // The look with exactly this id (case-sensitive); any other text, or none, is waec.
    [[nodiscard]] static ExamLook fromId(const QString &id);
    // Both looks, in display order.
    [[nodiscard]] static const QList<ExamLook> &values();

    [[nodiscard]] constexpr Value value() const { return m_value; }
    [[nodiscard]] QString id() const;
    [[nodiscard]] QString label() const;
    [[nodiscard]] QString description() const;

    constexpr bool operator==(const ExamLook &) const = default;

private:
    Value m_value;
};

} // namespace orvane
