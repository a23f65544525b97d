/*
 * Runs the admin's settings form for branding, logo, default exam look and Admin PIN, reading
 * stored values from SettingsProviders and writing them through AdminRepository. Writes are
 * asynchronous: each goes through whenDone, whose failure callback tells the user with notify. The
 * logo and look getters read the stored value afresh and rely on change signals, while name and
 * motto are copied into members once. Two flags hold off repeated requests: m_uploading spans the
 * picture dialog and the save, m_pinBusy spans checking the old PIN and storing the new one.
 */
#include "settingscontroller.h"

#include "app/appcontext.h"
#include "core/platform/localfiles.h"
#include "core/utils/continuation.h"
#include "features/practice/data/examlook.h"
#include "pininput.h"

#include <QFile>
#include <QRegularExpression>

namespace orvane {

namespace {

// The context is dereferenced without a check, so it must exist before QML creates this type.
// Services holds references, so those objects must also outlive the controller.
SettingsController::Services appServices()
{
    AppContext &app = *AppContext::instance();
    return {app.adminRepository(), *app.settings(), app.authThrottle(), *app.notices()};
}

} // namespace

SettingsController::SettingsController(QObject *parent) : SettingsController(appServices(), parent) {}

SettingsController::SettingsController(Services services, QObject *parent)
    : QObject(parent),
      m_repository(services.repository),
      m_settings(services.settings),
      m_throttle(services.throttle),
      m_notices(services.notices)
{
    // Name and motto load separately and either may come last, so both lead to the same slot.
    for (const QString &key : {settings::schoolName, settings::schoolMotto})
        connect(m_settings.appSettingProvider(key), &db::LiveQueryBase::changed, this,
                &SettingsController::fillBrandingOnce);
    connect(m_settings.appSettingProvider(settings::defaultExamLook), &db::LiveQueryBase::changed, this,
            &SettingsController::lookIndexChanged);
    connect(&m_settings, &SettingsProviders::brandingChanged, this, &SettingsController::logoChanged);
    // Values that finished loading before the connections above send no further signal for it, so
    // the fill is also tried here.
    fillBrandingOnce();
}

void SettingsController::fillBrandingOnce()
{
    if (m_filled) return;
    // Both values must be in before either is copied: m_filled closes the slot for good, so a
    // motto still loading at that point would never reach its field.
    for (const QString &key : {settings::schoolName, settings::schoolMotto})
        if (m_settings.appSettingProvider(key)->loading()) return;
    m_filled = true;
    setSchoolName(m_settings.schoolNameProvider());
    setSchoolMotto(m_settings.schoolMottoProvider());
}

void SettingsController::setSchoolName(const QString &name)
{
    // An equal value stops here, which keeps a two-way QML binding from writing back and forth.
    if (name == m_name) return;
    m_name = name;
    emit schoolNameChanged();
}

void SettingsController::setSchoolMotto(const QString &motto)
{
    if (motto == m_motto) return;
    m_motto = motto;
    emit schoolMottoChanged();
}

// An empty array means there is no picture to draw. It is also the answer for a stored logo that
// does not decode, where hasLogo() is still true.
QByteArray SettingsController::logoBytes() const
{
    return m_settings.schoolLogoBytesProvider().value_or(QByteArray());
}

bool SettingsController::hasLogo() const
{
    // A stored logo that does not decode as base64 can still be removed.
    const auto &stored = m_settings.appSettingProvider(settings::schoolLogoBase64)->value();
    return m_settings.schoolLogoBytesProvider().has_value() || (stored && *stored);
}

// Labels follow the order of ExamLook::values(), the same order lookIndex() and chooseLook() count
// in, so a row of the drop-down is an index into that list.
QStringList SettingsController::lookLabels()
{
    QStringList labels;
    for (const ExamLook &look : ExamLook::values()) labels.append(look.label());
    return labels;
}

int SettingsController::lookIndex() const
{
    // There are two levels of absence: the query may hold no result, or its result may hold no
    // value. Both lead to an empty id for fromId.
    const auto &stored = m_settings.appSettingProvider(settings::defaultExamLook)->value();
    const ExamLook look = ExamLook::fromId(stored && *stored ? **stored : QString());
    return int(ExamLook::values().indexOf(look));
}

QUrl SettingsController::documentsFolder()
{
    return documentsFolderUrl();
}

void SettingsController::notify(const QString &text)
{
    m_notices.show(text);
}

void SettingsController::saveBranding()
{
    // Trimming serves only this test: a name of three spaces is refused, but an accepted name is
    // passed on as typed. An empty motto is allowed.
    if (m_name.trimmed().isEmpty()) {
        notify(QStringLiteral("School name cannot be empty."));
        return;
    }
    // The motto goes before the name; both are strings, so swapping them would still compile.
    whenDone(
        m_repository.saveSchoolBranding(m_motto, m_name), this,
        [](SettingsController *self) { self->notify(QStringLiteral("School branding saved.")); },
        [](SettingsController *self, const QString &error) {
            self->notify(QStringLiteral("Could not save the school branding: %1").arg(error));
        });
}

void SettingsController::setUploading(bool uploading)
{
    if (uploading == m_uploading) return;
    m_uploading = uploading;
    emit uploadingChanged();
}

void SettingsController::uploadLogo()
{
    if (m_uploading) return;
    // The flag goes up before the signal because a view may answer within the emit, and
    // uploadLogoFrom drops an answer that finds it down.
    setUploading(true);
    emit logoDialogRequested();
}

void SettingsController::cancelUpload()
{
    setUploading(false);
}

// Takes the picture through open, read and check to the save. Each way out after the first test
// must lower m_uploading, or uploadLogo would ignore later requests.
void SettingsController::uploadLogoFrom(const QUrl &file)
{
    if (!m_uploading) return;
    // A URL that is not a local file is handed to QFile as text, the form in which Qt on Android
    // opens content URIs.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (path.isEmpty()) {
        setUploading(false);
        return;
    }
    QFile picture(path);
    if (!picture.open(QIODevice::ReadOnly)) {
        notify(QStringLiteral("Could not read the selected image."));
        setUploading(false);
        return;
    }
    // A file far over the limit is refused before it is read into memory.
    const QByteArray bytes = picture.size() > AdminRepository::maxLogoBytes
                                 ? QByteArray(AdminRepository::maxLogoBytes + 1, '\0')
                                 : picture.readAll();
    // readAll has no error result of its own and may return only part of the data, so the file's
    // state is checked before the bytes count as a picture.
    if (picture.error() != QFileDevice::NoError) {
        notify(QStringLiteral("Could not read the selected image."));
        setUploading(false);
        return;
    }
    // An oversized file arrives here as zero bytes, one more than the limit: with a limit of 1000,
    // a 5000-byte file becomes 1001 bytes. The size rule thus stays in one place.
    if (const QString problem = AdminRepository::checkLogoBytes(bytes); !problem.isEmpty()) {
        notify(problem);
        setUploading(false);
        return;
    }
    whenDone(
        m_repository.saveSchoolLogoBytes(bytes), this,
        [](SettingsController *self) {
            self->notify(QStringLiteral("School logo updated."));
            self->setUploading(false);
        },
        [](SettingsController *self, const QString &) {
            self->notify(QStringLiteral("Could not update school logo."));
            self->setUploading(false);
        });
}

void SettingsController::removeLogo()
{
    whenDone(
        m_repository.clearSchoolLogo(), this,
        [](SettingsController *self) { self->notify(QStringLiteral("School logo removed.")); },
        [](SettingsController *self, const QString &error) {
            self->notify(QStringLiteral("Could not remove the school logo: %1").arg(error));
        });
}

void SettingsController::chooseLook(int index)
{
    const QList<ExamLook> &looks = ExamLook::values();
    // Choosing the look already in force writes nothing, and an index such as -1 is ignored.
    if (index < 0 || index >= looks.size() || index == lookIndex()) return;
    whenDone(
        m_repository.updateSetting(settings::defaultExamLook, looks[index].id()), this,
        [](SettingsController *) {},
        [](SettingsController *self, const QString &error) {
            self->notify(QStringLiteral("Could not save the default look: %1").arg(error));
            emit self->lookIndexChanged(); // the drop-down shows the stored look again
        });
}

void SettingsController::setCurrentPin(const QString &pin)
{
    const QString before = m_currentPin;
    replacePin(m_currentPin, pin);
    // The second test covers input that was filtered back to the old value. With "12" held, typing
    // "12a" leaves "12" unchanged, yet the signal must go out so the field drops the letter.
    if (m_currentPin != before || pin != m_currentPin) emit pinChanged();
}

void SettingsController::setNewPin(const QString &pin)
{
    const QString before = m_newPin;
    replacePin(m_newPin, pin);
    if (m_newPin != before || pin != m_newPin) emit pinChanged();
}

void SettingsController::setPinBusy(bool busy)
{
    // There is no equality check here: pinChanged also covers both PIN fields, and pinVerified
    // counts on this emit after clearing them.
    m_pinBusy = busy;
    emit pinChanged();
}

void SettingsController::updatePin()
{
    if (m_pinBusy) return;
    // The same throttle as the gate: guessing here is no easier than there.
    if (const auto left = m_throttle.remainingLockout(AuthThrottle::adminPinKey)) {
        notify(QStringLiteral("Too many incorrect PIN attempts. Wait %1s and try again.")
                   .arg(AuthThrottle::secondsToWait(*left)));
        return;
    }
    setPinBusy(true);
    whenDone(
        m_repository.verifyAdminPin(m_currentPin), this,
        [](SettingsController *self, bool correct) { self->pinVerified(correct); },
        [](SettingsController *self, const QString &) {
            self->setPinBusy(false);
            self->notify(QStringLiteral("Could not verify Admin PIN. Please try again."));
        });
}

// Second half of updatePin, run with m_pinBusy still set. The new PIN is judged only after the
// current one proved correct, so each path that ends here has to release the flag.
void SettingsController::pinVerified(bool correct)
{
    if (!correct) {
        m_throttle.recordFailure(AuthThrottle::adminPinKey);
        setPinBusy(false);
        // Read again after recording the failure, so the attempt that starts a lockout already
        // reports it instead of a plain wrong PIN.
        const auto left = m_throttle.remainingLockout(AuthThrottle::adminPinKey);
        notify(left ? QStringLiteral("Too many incorrect PIN attempts. Locked for %1s.")
                          .arg(AuthThrottle::secondsDroppingFraction(*left))
                    : QStringLiteral("Current Admin PIN is incorrect."));
        return;
    }
    // The success counts even if the new PIN is refused below, since it concerns only the current
    // one.
    m_throttle.recordSuccess(AuthThrottle::adminPinKey);
    const QString pin = m_newPin.trimmed();
    // The input filter caps the length but cannot demand a minimum: "123" gets this far and is
    // refused, "1234" passes.
    if (!QRegularExpression(QStringLiteral("^[0-9]{4,8}$")).match(pin).hasMatch()) {
        setPinBusy(false);
        notify(QStringLiteral("New PIN must be 4 to 8 digits."));
        return;
    }
    whenDone(
        m_repository.setAdminPin(pin), this,
        [](SettingsController *self) {
            // Wiping comes before clear(), which lets go of the text and would leave nothing to
            // wipe.
            wipe(self->m_currentPin);
            wipe(self->m_newPin);
            self->m_currentPin.clear();
            self->m_newPin.clear();
            self->setPinBusy(false);
            self->notify(QStringLiteral("Admin PIN updated."));
        },
        [](SettingsController *self, const QString &) {
            self->setPinBusy(false);
            self->notify(QStringLiteral("Could not update Admin PIN. Please try again."));
        });
}

} // namespace orvane
