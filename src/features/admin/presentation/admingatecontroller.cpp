/*
 * Runs the admin PIN gate around one stored fact, whether a PIN exists. After validation, submit
 * either creates a PIN, which leads through created and the recovery dialog to
 * acknowledgeRecoveryCode, or verifies one, which leads to checked; both ways end in openConsole.
 * m_busy is set before the asynchronous call and cleared by the step that ends the attempt, so a
 * second submit cannot overlap the first. The view's properties, apart from the constant resetPin,
 * share the changed signal, so one emission refreshes them all.
 */
#include "admingatecontroller.h"

#include "pininput.h"

#include "app/appcontext.h"
#include "core/security/secretwipe.h"
#include "core/utils/continuation.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include <stdexcept>

namespace orvane {

namespace {

AdminGateController::Services appServices()
{
    AppContext &app = *AppContext::instance();
    // These are references into the app context, which must therefore outlive the controller.
    return {app.adminRepository(), *app.hasAdminPinProvider(), app.authThrottle(),
            *app.adminUnlocked(),  *app.router(),              *app.notices()};
}

} // namespace

AdminGateController::AdminGateController(QObject *parent) : AdminGateController(appServices(), parent) {}

AdminGateController::AdminGateController(Services services, QObject *parent)
    : QObject(parent), m_services(services), m_resetPin(services.repository)
{
    // The mode and its texts are computed from the provider's value, so its change is passed on as
    // this object's own.
    connect(&m_services.hasPin, &HasAdminPinProvider::changed, this, &AdminGateController::changed);
    connect(&m_resetPin, &ResetPinController::succeeded, this, &AdminGateController::resetSucceeded);
}

AdminGateController::~AdminGateController()
{
    // The screen can close at any point, so typed PINs and a code not yet acknowledged are wiped
    // here as well.
    wipe(m_pin);
    wipe(m_confirmPin);
    wipe(m_recoveryCode);
}

bool AdminGateController::loading() const
{
    return m_services.hasPin.loading();
}

bool AdminGateController::loadFailed() const
{
    return m_services.hasPin.hasError();
}

bool AdminGateController::setupMode() const
{
    // An empty optional differs from one holding false, so an unknown PIN status never counts as
    // setup.
    return m_services.hasPin.value() == std::optional(false);
}

QString AdminGateController::heading() const
{
    return setupMode() ? QStringLiteral("Create Setup Admin PIN") : QStringLiteral("Enter Admin PIN");
}

QString AdminGateController::explanation() const
{
    return setupMode() ? QString::fromUtf8("First-time setup: create a 4\u20138 digit Admin PIN to protect question bank "
                                           "uploads, student accounts, and school settings on shared computers.")
                       : QStringLiteral("Enter your numeric school setup PIN to import question JSON files, manage "
                                        "students and subjects, or update settings.");
}

QString AdminGateController::pinLabel() const
{
    return setupMode() ? QStringLiteral("New Admin PIN") : QStringLiteral("Admin PIN");
}

QString AdminGateController::submitText() const
{
    if (m_busy) return QStringLiteral("Verifying...");
    return setupMode() ? QStringLiteral("Save PIN & Open Admin Setup") : QStringLiteral("Unlock Admin Setup");
}

void AdminGateController::setPin(const QString &text)
{
    replacePin(m_pin, text);
    emit changed(); // also when a typed character was dropped, so the field shows it gone
}

void AdminGateController::setConfirmPin(const QString &text)
{
    replacePin(m_confirmPin, text);
    emit changed();
}

void AdminGateController::setPinHidden(bool hidden)
{
    if (m_pinHidden == hidden) return;
    m_pinHidden = hidden;
    emit changed();
}

void AdminGateController::submit()
{
    // Until the PIN status is known there is no telling whether to create or to verify, so loading
    // and a failed read block the attempt too.
    if (m_busy || loading() || loadFailed()) return;
    // Read once, so the whole attempt keeps one mode even though the emits below let other code
    // run.
    const bool setup = setupMode();
    const QString pin = m_pin.trimmed();
    // Both field errors are worked out before returning, so a short PIN with a different
    // confirmation shows both messages. Outside setup the confirmation is ignored and its old
    // error cleared.
    m_pinError = AdminRepository::isValidAdminPin(pin) ? QString() : QStringLiteral("PIN must be 4 to 8 digits.");
    m_confirmPinError =
        setup && m_confirmPin.trimmed() != pin ? QStringLiteral("PINs do not match.") : QString();
    emit changed();
    if (!m_pinError.isEmpty() || !m_confirmPinError.isEmpty()) return;

    // Only verification can be used for guessing, so setup skips the throttle. The lock is asked
    // about before the repository is called, so a try during a lockout is neither checked nor
    // counted as another failure.
    if (!setup) {
        if (const auto left = m_services.throttle.remainingLockout(AuthThrottle::adminPinKey)) {
            setError(QStringLiteral("Too many incorrect PIN attempts. Wait %1s and try again.")
                         .arg(AuthThrottle::secondsToWait(*left)));
            return;
        }
    }
    m_busy = true;
    m_error.clear();
    emit changed();

    if (setup) {
        // This outcome is handled even when the controller has been destroyed, so the callbacks
        // hold guarded pointers and test each one separately.
        whenDoneAnyway(
            m_services.repository.setupAdminPinWithRecovery(pin),
            // A PIN exists now, whether or not the gate is still shown: read again.
            [self = QPointer(this), hasPin = QPointer(&m_services.hasPin)](const QString &code) {
                if (hasPin) hasPin->invalidate();
                if (self) self->created(code);
            },
            [self = QPointer(this)](const QString &) {
                if (self) self->failed();
            });
    } else {
        whenDone(m_services.repository.verifyAdminPin(pin), this, &AdminGateController::checked,
                 [](AdminGateController *self, const QString &) { self->failed(); });
    }
}

void AdminGateController::checked(bool matches)
{
    AuthThrottle &throttle = m_services.throttle;
    m_busy = false;
    if (matches) {
        throttle.recordSuccess(AuthThrottle::adminPinKey);
        // The idle state is announced before openConsole, because the navigation there closes this
        // screen.
        emit changed();
        openConsole();
        return;
    }
    // Recorded before the lockout is read, so the very attempt that triggers the lock reports it
    // instead of the plain "incorrect" message.
    throttle.recordFailure(AuthThrottle::adminPinKey);
    const auto left = throttle.remainingLockout(AuthThrottle::adminPinKey);
    m_error = left ? QStringLiteral("Too many incorrect PIN attempts. Locked for %1s.")
                         .arg(AuthThrottle::secondsDroppingFraction(*left))
                   : QStringLiteral("Incorrect Admin PIN. Please try again.");
    emit changed();
}

void AdminGateController::failed()
{
    // Ends an attempt that gave no answer, in either mode. The throttle is not charged, because an
    // error says nothing about the PIN typed.
    m_busy = false;
    m_error = QStringLiteral("Could not verify Admin PIN. Please try again.");
    emit changed();
}

void AdminGateController::created(const QString &code)
{
    m_recoveryCode = code;
    // The PIN status is being read again, so the gate turns to unlock mode behind the
    // dialog. Busy lasts until the dialog is closed.
    m_recoveryDialogOpen = true;
    emit changed();
}

void AdminGateController::acknowledgeRecoveryCode()
{
    // From here the console opens without a PIN check, so this must run only while the dialog that
    // created opened is showing. A repeated call finds it closed and does nothing.
    if (!m_recoveryDialogOpen) return;
    m_recoveryDialogOpen = false;
    wipe(m_recoveryCode); // shown once only
    m_busy = false;
    emit changed();
    openConsole();
}

void AdminGateController::copyRecoveryCode()
{
    if (m_recoveryCode.isEmpty()) return;
    QGuiApplication::clipboard()->setText(m_recoveryCode);
    m_services.notices.show(QStringLiteral("Recovery code copied."));
}

void AdminGateController::openConsole()
{
    // Unlocking comes first, because "/admin" leads to the PIN gate while the console is locked.
    m_services.unlocked.unlock();
    m_services.router.go(QStringLiteral("/admin")); // last: it closes this screen
}

void AdminGateController::enterPressed(const QString &field)
{
    // In unlock mode there is no confirmation field, so Enter in "pin" submits at once. Other
    // field names are ignored.
    if (field == QLatin1String("pin") && setupMode())
        emit focusRequested(QStringLiteral("confirmPin"));
    else if (field == QLatin1String("pin") || field == QLatin1String("confirmPin"))
        submit();
}

void AdminGateController::retry()
{
    // The outcome of the new read comes back through the provider's changed signal, connected in
    // the constructor.
    m_services.hasPin.invalidate();
}

void AdminGateController::goBack()
{
    m_services.router.go(QStringLiteral("/"));
}

void AdminGateController::openForgotPin()
{
    // Busy also covers the open recovery dialog, so a reset cannot start on top of it.
    if (m_busy) return;
    m_resetPin.openDialog();
}

void AdminGateController::resetSucceeded()
{
    m_services.throttle.recordSuccess(AuthThrottle::adminPinKey); // lifts any lock
    // Whatever was typed before the reset is dropped, since the notice asks for the new PIN.
    setPin(QString());
    m_error.clear();
    emit changed();
    m_services.notices.show(QStringLiteral("Admin PIN reset. Enter your new PIN to unlock."));
}

void AdminGateController::setError(const QString &message)
{
    // Submitting twice within the same second of a lockout gives the same text, and then nothing
    // is emitted.
    if (m_error == message) return;
    m_error = message;
    emit changed();
}

} // namespace orvane
