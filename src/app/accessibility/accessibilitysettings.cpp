/*
 * Shows three display settings from the stored app settings, with a value being written taking
 * precedence over the stored one. Each setter ends in write(), which records the new text as
 * pending, emits the change signal and starts the repository update. The getters go through
 * shown(), so the screen changes before the write ends. The live queries connected in watch() and
 * the completion handler in write() share m_values and decide between them when a pending value is
 * dropped.
 */
#include "accessibilitysettings.h"

#include "app/appcontext.h"
#include "core/utils/continuation.h"

#include <QJSEngine>

#include <algorithm>

namespace orvane {

namespace {

bool isOn(const std::optional<QString> &value)
{
    // An unset value, or any text but exactly "true" (such as "1" or "TRUE"), counts as off.
    return value && *value == QLatin1String("true");
}

QString text(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

AccessibilitySettings::AccessibilitySettings(SettingsProviders &settings, AdminRepository &repository,
                                             Notices &notices, QObject *parent)
    : QObject(parent), m_settings(&settings), m_repository(&repository), m_notices(&notices)
{
    watch(settings::textSizePercent, &AccessibilitySettings::textSizeChanged);
    watch(settings::highContrast, &AccessibilitySettings::highContrastChanged);
    watch(settings::speakTimeWarnings, &AccessibilitySettings::speakTimeWarningsChanged);
}

AccessibilitySettings::AccessibilitySettings(std::nullptr_t) {}

AccessibilitySettings *AccessibilitySettings::create(QQmlEngine *, QJSEngine *)
{
    if (!AppContext::instance()) return new AccessibilitySettings(nullptr); // the engine owns it
    AccessibilitySettings *instance = AppContext::instance()->accessibility();
    // The context owns this object as its child, so the QML engine must not delete it.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void AccessibilitySettings::watch(const QString &key, void (AccessibilitySettings::*changed)())
{
    m_values.insert(key, {});
    connect(m_settings->appSettingProvider(key), &db::LiveQueryBase::changed, this, [this, key, changed] {
        Value &value = m_values[key];
        // A stored value that arrives while our own write is on its way is not the last word.
        if (value.writesInFlight == 0) value.pending.reset();
        emit(this->*changed)();
    });
}

std::optional<QString> AccessibilitySettings::shown(const QString &key) const
{
    const Value value = m_values.value(key);
    if (value.pending) return value.pending;
    // The defaults-only instance has no providers; nothing stored then reads as 100 %, contrast
    // off and speech off.
    if (!m_settings) return std::nullopt;
    const auto &stored = m_settings->appSettingProvider(key)->value();
    // The stored value can be empty at two levels, and both come out as unset.
    return stored ? *stored : std::nullopt;
}

void AccessibilitySettings::emitFor(const QString &key)
{
    if (key == settings::textSizePercent) emit textSizeChanged();
    else if (key == settings::highContrast) emit highContrastChanged();
    else emit speakTimeWarningsChanged();
}

void AccessibilitySettings::write(const QString &key, const QString &text)
{
    // Comparing with the shown value, not the stored one, also stops a repeat of a write still on
    // its way.
    if (!m_repository || shown(key) == text) return;
    Value &value = m_values[key];
    value.pending = text;
    // Overlapping writes are counted. After 125 and then 150, the first completion takes the count
    // from 2 to 1 and returns, so 150 stays on screen.
    ++value.writesInFlight;
    emitFor(key);
    const auto finished = [key](AccessibilitySettings *self, bool failed) {
        Value &value = self->m_values[key];
        if (--value.writesInFlight > 0) return;
        const auto &stored = self->m_settings->appSettingProvider(key)->value();
        // Written: the stored value has come back already, or comes with the next change.
        if (!failed && !(stored && *stored == value.pending)) return;
        // Reached when the last write failed or the stored value already matches, so shown() can
        // fall back to the stored value.
        value.pending.reset();
        self->emitFor(key);
        if (failed) self->m_notices->show(saveFailedMessage);
    };
    whenDone(
        m_repository->updateSetting(key, text), this, [finished](AccessibilitySettings *self) { finished(self, false); },
        [finished](AccessibilitySettings *self, const QString &) { finished(self, true); });
}

int AccessibilitySettings::textSizePercent() const
{
    // An unset value becomes 0, which is not in textSizes, so the result is 100; a stored "130"
    // gives 100 too.
    const int percent = shown(settings::textSizePercent).value_or(QString()).toInt();
    return std::ranges::find(textSizes, percent) != textSizes.end() ? percent : textSizes.front();
}

int AccessibilitySettings::textSizeIndex() const
{
    // textSizePercent() returns only members of textSizes, so the search cannot run off the end.
    return int(std::ranges::find(textSizes, textSizePercent()) - textSizes.begin());
}

QStringList AccessibilitySettings::textSizeLabels()
{
    QStringList labels;
    for (int percent : textSizes) labels.append(QStringLiteral("%1 %").arg(percent));
    return labels;
}

bool AccessibilitySettings::highContrast() const
{
    return isOn(shown(settings::highContrast));
}

bool AccessibilitySettings::speakTimeWarnings() const
{
    return isOn(shown(settings::speakTimeWarnings));
}

void AccessibilitySettings::setTextSizeIndex(int index)
{
    if (index < 0 || index >= int(textSizes.size())) return;
    write(settings::textSizePercent, QString::number(textSizes[size_t(index)]));
}

void AccessibilitySettings::increaseTextSize()
{
    // At 175 % the index stays 3, and write() then finds nothing to change.
    setTextSizeIndex(std::min(textSizeIndex() + 1, int(textSizes.size()) - 1));
}

void AccessibilitySettings::decreaseTextSize()
{
    setTextSizeIndex(std::max(textSizeIndex() - 1, 0));
}

void AccessibilitySettings::resetTextSize()
{
    setTextSizeIndex(0);
}

void AccessibilitySettings::setHighContrast(bool on)
{
    write(settings::highContrast, text(on));
}

void AccessibilitySettings::setSpeakTimeWarnings(bool on)
{
    write(settings::speakTimeWarnings, text(on));
}

} // namespace orvane
