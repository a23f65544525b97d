#pragma once

#include "core/database/database.h"

namespace orvane {

// Practice catalogue and paper assembly reads and writes.
class PracticeRepository {
public:
    explicit PracticeRepository(db::Database &database) : m_database(database) {}

    // Live sum of question_count over the banks that are not archived (0 when none).
    db::LiveQuery<qint64> *watchTotalImportedQuestionsCount(QObject *parent = nullptr);

private:
    db::Database &m_database;
};

} // namespace orvane
