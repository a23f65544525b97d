#include "adminrepository.h"

namespace orvane {

QFuture<void> AdminRepository::updateSetting(const QString &key, const QString &value)
{
    const QDateTime now = m_clock.now();
    return m_database.run([key, value, now](db::Connection &c) {
        c.execute("INSERT INTO app_settings (\"key\", \"value\", \"updated_at\") VALUES (?, ?, ?) "
                  "ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\", "
                  "\"updated_at\" = excluded.\"updated_at\"",
                  key, value, now);
    });
}

QFuture<void> AdminRepository::deleteSetting(const QString &key)
{
    return m_database.run([key](db::Connection &c) {
        c.execute("DELETE FROM app_settings WHERE \"key\" = ?", key);
    });
}

} // namespace orvane
