#pragma once

#include "core/database/livequery.h"
#include "core/database/tables.h"
#include "subjectavailability.h"

#include <QObject>

namespace orvane {

// The subjects of one level with their banks, following both live lists: in error when
// either list failed (the subjects' error first), loading while either has no value yet,
// otherwise the combination, recomputed whenever either list changes.
class SubjectAvailabilityProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // Takes ownership of both live lists.
    SubjectAvailabilityProvider(db::LiveQuery<QList<db::Subject>> *subjects,
                                db::LiveQuery<QList<db::QuestionBank>> *banks, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] bool hasError() const { return !m_error.isEmpty(); }
    // Nothing while loading or in error.
    [[nodiscard]] const std::optional<QList<SubjectAvailability>> &value() const { return m_value; }

signals:
    void changed();

private:
    void recompute();

    db::LiveQuery<QList<db::Subject>> *m_subjects;
    db::LiveQuery<QList<db::QuestionBank>> *m_banks;
    bool m_loading = true;
    QString m_error;
    std::optional<QList<SubjectAvailability>> m_value;
};

} // namespace orvane
