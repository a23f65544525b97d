/*
 * Holds what is typed in the reset dialog, checks it and has the repository replace the PIN. The
 * setters store text, reset() validates all three fields and starts the asynchronous call, and its
 * callbacks either close the dialog or leave an error in it. The dialog may be closed while the
 * call runs, so m_busy is kept apart from m_open and is lowered only by the callbacks.
 */
#include "resetpincontroller.h"

#include "pininput.h"

#include "features/admin/data/adminrepository.h"
#include "core/security/secretwipe.h"
#include "core/utils/continuation.h"

namespace orvane {

ResetPinController::ResetPinController(AdminRepository &repository, QObject *parent)
    : QObject(parent), m_repository(repository)
{
}

ResetPinController::~ResetPinController()
{
    // Typed text does not outlive the object, even if the dialog was still open.
    clear();
}

void ResetPinController::setCode(const QString &text)
{
    if (m_code == text) return;
    wipe(m_code);
    m_code = text;
    emit changed();
}

void ResetPinController::setNewPin(const QString &text)
{
    replacePin(m_newPin, text);
    emit changed(); // also when a typed character was dropped, so the field shows it gone
}

void ResetPinController::setConfirmPin(const QString &text)
{
    replacePin(m_confirmPin, text);
    emit changed();
}

QString ResetPinController::resetText() const
{
    return m_busy ? QStringLiteral("Resetting...") : QStringLiteral("Reset PIN");
}

void ResetPinController::openDialog()
{
    clear();
    m_open = true;
    emit changed();
}

void ResetPinController::close()
{
    if (!m_open) return;
    m_open = false;
    clear();
    emit changed();
}

void ResetPinController::clear()
{
    // The typed fields are wiped, the messages merely emptied. No signal is sent here;
    // openDialog() and close() emit it afterwards.
    wipe(m_code);
    wipe(m_newPin);
    wipe(m_confirmPin);
    m_error.clear();
    m_codeError.clear();
    m_newPinError.clear();
    m_confirmPinError.clear();
}

void ResetPinController::reset()
{
    if (m_busy) return;
    // All three checks run before the return, so every wrong field shows its message at once; a
    // passing field loses its old one.
    m_codeError = m_code.trimmed().isEmpty() ? QStringLiteral("Enter recovery code.") : QString();
    m_newPinError = AdminRepository::isValidAdminPin(m_newPin.trimmed()) ? QString()
                                                                           : QStringLiteral("PIN must be 4 to 8 digits.");
    m_confirmPinError =
        m_confirmPin.trimmed() != m_newPin.trimmed() ? QStringLiteral("PINs do not match.") : QString();
    if (!m_codeError.isEmpty() || !m_newPinError.isEmpty() || !m_confirmPinError.isEmpty()) {
        emit changed();
        return;
    }
    m_busy = true;
    m_error.clear();
    emit changed();

    whenDone(
        m_repository.resetAdminPinWithRecoveryCode(m_newPin, m_code), this,
        [](ResetPinController *self, bool matched) {
            self->m_busy = false;
            if (matched) {
                // The PIN is replaced even if the dialog was closed meanwhile.
                self->close();
                // close() emits nothing when the dialog was already closed, yet busy has changed
                // and must be announced.
                emit self->changed();
                emit self->succeeded();
                return;
            }
            // A closed dialog gets no message.
            if (self->m_open) self->m_error = QStringLiteral("Recovery code did not match.");
            emit self->changed();
        },
        [](ResetPinController *self, const QString &) {
            self->m_busy = false;
            if (self->m_open) self->m_error = QStringLiteral("Could not reset the Admin PIN. Please try again.");
            emit self->changed();
        });
}

} // namespace orvane
