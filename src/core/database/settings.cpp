/*
 * Turns stored setting rows into live values and keeps the school branding in step with them. The
 * constructor subscribes to three keys, and a change in one of them runs refreshBranding, which
 * rebuilds the branding from what the live queries hold and signals only a real difference. Other
 * keys get a query when first asked for.
 */
#include "settings.h"

namespace orvane {

std::optional<QByteArray> settings::decodeLogo(const std::optional<QString> &base64)
{
    if (!base64 || base64->isEmpty()) return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(base64->toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // toLatin1 would turn a non-Latin-1 character into '?', which strict decoding refuses.
    if (!decoded || decoded.decoded.isEmpty()) return std::nullopt;
    return decoded.decoded;
}

SettingsProviders::SettingsProviders(db::Database &database, QObject *parent)
    : QObject(parent), m_database(database)
{
    // No query exists yet, so this starts from the default name, an empty motto and no logo.
    m_branding = schoolBrandingProvider();
    for (const QString &key : {settings::schoolName, settings::schoolMotto, settings::schoolLogoBase64})
        connect(appSettingProvider(key), &db::LiveQueryBase::changed, this, &SettingsProviders::refreshBranding);
}

SettingsProviders::SettingValue *SettingsProviders::appSettingProvider(const QString &key)
{
    if (auto it = m_values.constFind(key); it != m_values.cend()) return *it;
    auto *value = m_database.watch<std::optional<QString>>(
        [key](db::Connection &c) {
            return c.scalar<QString>("SELECT \"value\" FROM app_settings WHERE \"key\" = ?", key);
        },
        this);
    m_values.insert(key, value);
    return value;
}

std::optional<QString> SettingsProviders::current(const QString &key) const
{
    // This looks up without creating a query: the answer is nothing when the key was never
    // requested, its query holds no value or the row is absent.
    auto *value = m_values.value(key);
    return value && value->value() ? *value->value() : std::nullopt;
}

QString SettingsProviders::schoolNameProvider() const
{
    return current(settings::schoolName).value_or(settings::defaultSchoolName);
}

QString SettingsProviders::schoolMottoProvider() const
{
    return current(settings::schoolMotto).value_or(QString());
}

SchoolBranding SettingsProviders::schoolBrandingProvider() const
{
    return {schoolNameProvider(), schoolMottoProvider(), m_logo};
}

void SettingsProviders::refreshBranding()
{
    // The logo is decoded first because schoolBrandingProvider copies m_logo into the value
    // compared below.
    m_logo = settings::decodeLogo(current(settings::schoolLogoBase64));
    SchoolBranding next = schoolBrandingProvider();
    if (next == m_branding) return;
    m_branding = std::move(next);
    emit brandingChanged();
}

} // namespace orvane
