#pragma once

#include "database.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

namespace orvane {

// The school identity shown on screens and documents.
struct SchoolBranding {
    QString schoolName;
    QString motto;
    std::optional<QByteArray> logoBytes;
    bool operator==(const SchoolBranding &) const = default;
};

namespace settings {
inline const QString schoolName = QStringLiteral("school_name");
inline const QString schoolMotto = QStringLiteral("school_motto");
inline const QString schoolLogoBase64 = QStringLiteral("school_logo_base64");
inline const QString defaultExamLook = QStringLiteral("default_exam_look");
inline const QString adminPinHash = QStringLiteral("admin_pin_hash");
inline const QString adminRecoveryHash = QStringLiteral("admin_recovery_hash");
inline const QString defaultSchoolName = QStringLiteral("Orvane Practice Centre");
// Accessibility, for everyone at this computer: "100", "125", "150" or "175"; "true" or "false".
inline const QString textSizePercent = QStringLiteral("text_size_percent");
inline const QString highContrast = QStringLiteral("high_contrast");
inline const QString speakTimeWarnings = QStringLiteral("speak_time_warnings");

// The stored logo text decoded as strict base64; nothing when absent, empty, not base64,
// or decoding to no bytes.
std::optional<QByteArray> decodeLogo(const std::optional<QString> &base64);
} // namespace settings

// The live settings values: one live query per key, created on first use and kept for the
// life of the program, and the branding values derived from three of them.
class SettingsProviders : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString schoolName READ schoolNameProvider NOTIFY brandingChanged)
    Q_PROPERTY(QString schoolMotto READ schoolMottoProvider NOTIFY brandingChanged)
    Q_PROPERTY(QByteArray schoolLogoBytes READ logoBytesOrEmpty NOTIFY brandingChanged)

public:
    explicit SettingsProviders(db::Database &database, QObject *parent = nullptr);

    using SettingValue = db::LiveQuery<std::optional<QString>>;
    // The value of the app_settings row with this key, or nothing when there is none.
    SettingValue *appSettingProvider(const QString &key);

    [[nodiscard]] QString schoolNameProvider() const;
    [[nodiscard]] QString schoolMottoProvider() const;
    [[nodiscard]] std::optional<QByteArray> schoolLogoBytesProvider() const { return m_logo; }
    [[nodiscard]] SchoolBranding schoolBrandingProvider() const;

signals:
    void brandingChanged();

private:
    [[nodiscard]] QByteArray logoBytesOrEmpty() const { return m_logo.value_or(QByteArray()); }
    [[nodiscard]] std::optional<QString> current(const QString &key) const;
    void refreshBranding();

    db::Database &m_database;
    QHash<QString, SettingValue *> m_values;
    std::optional<QByteArray> m_logo;
    SchoolBranding m_branding;
};

} // namespace orvane
