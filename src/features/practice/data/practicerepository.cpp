#include "practicerepository.h"

namespace orvane {

db::LiveQuery<qint64> *PracticeRepository::watchTotalImportedQuestionsCount(QObject *parent)
{
    return m_database.watch<qint64>(
        [](db::Connection &c) {
            return c.scalar<qint64>("SELECT COALESCE(SUM(question_count), 0) FROM question_banks "
                                    "WHERE is_archived = 0")
                .value_or(0);
        },
        parent);
}

} // namespace orvane
