#pragma once

#include "core/database/database.h"
#include "core/utils/clock.h"

#include <QFuture>

namespace orvane {

// Administration reads and writes: settings, question banks, the subject catalogue.
class AdminRepository {
public:
    explicit AdminRepository(db::Database &database, const Clock &clock = systemClock())
        : m_database(database), m_clock(clock) {}

    // Inserts the setting, or overwrites the value and updated_at of an existing key.
    QFuture<void> updateSetting(const QString &key, const QString &value);
    // Deletes the row of that key; a missing key is no error.
    QFuture<void> deleteSetting(const QString &key);

private:
    db::Database &m_database;
    const Clock &m_clock;
};

} // namespace orvane
