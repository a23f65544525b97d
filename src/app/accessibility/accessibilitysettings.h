#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <cstddef>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace orvane {

class AdminRepository;
class Notices;
class SettingsProviders;

// Text size, high contrast and spoken time warnings for everyone at this computer, kept in
// app_settings. A change shows at once; if the write then fails, the stored value comes back
// with a notice.
class AccessibilitySettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int textSizePercent READ textSizePercent NOTIFY textSizeChanged)
    // The factor every type size of the theme is multiplied by.
    Q_PROPERTY(qreal textScale READ textScale NOTIFY textSizeChanged)
    Q_PROPERTY(int textSizeIndex READ textSizeIndex NOTIFY textSizeChanged)
    Q_PROPERTY(QStringList textSizeLabels READ textSizeLabels CONSTANT)
    Q_PROPERTY(bool highContrast READ highContrast NOTIFY highContrastChanged)
    Q_PROPERTY(bool speakTimeWarnings READ speakTimeWarnings NOTIFY speakTimeWarningsChanged)

public:
    static constexpr std::array<int, 4> textSizes{100, 125, 150, 175};
    static inline const QString saveFailedMessage =
        QStringLiteral("Could not save the display setting; it is back as it was. Please try again.");

    AccessibilitySettings(SettingsProviders &settings, AdminRepository &repository, Notices &notices,
                          QObject *parent = nullptr);
    // The instance of the running app's context (or the defaults when there is none).
    static AccessibilitySettings *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] int textSizePercent() const;
    [[nodiscard]] qreal textScale() const { return textSizePercent() / 100.0; }
    [[nodiscard]] int textSizeIndex() const;
    [[nodiscard]] static QStringList textSizeLabels();
    [[nodiscard]] bool highContrast() const;
    [[nodiscard]] bool speakTimeWarnings() const;

    Q_INVOKABLE void setTextSizeIndex(int index);
    // One step up or down the sizes (Ctrl + and Ctrl -), and back to 100 % (Ctrl 0).
    Q_INVOKABLE void increaseTextSize();
    Q_INVOKABLE void decreaseTextSize();
    Q_INVOKABLE void resetTextSize();
    Q_INVOKABLE void setHighContrast(bool on);
    Q_INVOKABLE void setSpeakTimeWarnings(bool on);

signals:
    void textSizeChanged();
    void highContrastChanged();
    void speakTimeWarningsChanged();

private:
    // The defaults alone, stored nowhere: what the start-up error page reads when no database
    // could be opened. Not default-constructible, so QML makes the singleton through create().
    explicit AccessibilitySettings(std::nullptr_t);

    // One stored value: what the screens show is the value being written, else the stored one.
    struct Value {
        std::optional<QString> pending;
        int writesInFlight = 0;
    };
    [[nodiscard]] std::optional<QString> shown(const QString &key) const;
    void write(const QString &key, const QString &value);
    void watch(const QString &key, void (AccessibilitySettings::*changed)());
    void emitFor(const QString &key);

    SettingsProviders *m_settings = nullptr;
    AdminRepository *m_repository = nullptr;
    Notices *m_notices = nullptr;
    QHash<QString, Value> m_values;
};

} // namespace orvane
