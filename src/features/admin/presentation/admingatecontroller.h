#pragma once

#include "resetpincontroller.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AdminRepository;
class AdminUnlockedNotifier;
class AuthThrottle;
class HasAdminPinProvider;
class Notices;
class Router;

// The admin gate: creates the Admin PIN (showing the recovery code once) or checks it,
// guarded by the throttle, and on success unlocks the console and opens it.
class AdminGateController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Whether a PIN exists: loading, unreadable, or the card in one of its two modes.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool loadFailed READ loadFailed NOTIFY changed)
    Q_PROPERTY(bool setupMode READ setupMode NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QString pinLabel READ pinLabel NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)
    // Inputs from the view; the PIN fields keep digits only, at most 8.
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY changed)
    Q_PROPERTY(QString confirmPin READ confirmPin WRITE setConfirmPin NOTIFY changed)
    Q_PROPERTY(bool pinHidden READ pinHidden WRITE setPinHidden NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString pinError READ pinError NOTIFY changed)
    Q_PROPERTY(QString confirmPinError READ confirmPinError NOTIFY changed)
    // The recovery-code dialog, shown once after the PIN is created.
    Q_PROPERTY(bool recoveryDialogOpen READ recoveryDialogOpen NOTIFY changed)
    Q_PROPERTY(QString recoveryCode READ recoveryCode NOTIFY changed)
    Q_PROPERTY(orvane::ResetPinController *resetPin READ resetPin CONSTANT)

public:
    static constexpr int pinMaxLength = 8;

    explicit AdminGateController(QObject *parent = nullptr);
    // For tests: a controller on a given context instead of the app-wide one.
    struct Services {
        AdminRepository &repository;
        HasAdminPinProvider &hasPin;
        AuthThrottle &throttle;
        AdminUnlockedNotifier &unlocked;
        Router &router;
        Notices &notices;
    };
    AdminGateController(Services services, QObject *parent = nullptr);
    ~AdminGateController() override;

    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool loadFailed() const;
    [[nodiscard]] bool setupMode() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString explanation() const;
    [[nodiscard]] QString pinLabel() const;
    [[nodiscard]] QString submitText() const;
    [[nodiscard]] QString pin() const { return m_pin; }
    void setPin(const QString &text);
    [[nodiscard]] QString confirmPin() const { return m_confirmPin; }
    void setConfirmPin(const QString &text);
    [[nodiscard]] bool pinHidden() const { return m_pinHidden; }
    void setPinHidden(bool hidden);
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString errorMessage() const { return m_error; }
    [[nodiscard]] QString pinError() const { return m_pinError; }
    [[nodiscard]] QString confirmPinError() const { return m_confirmPinError; }
    [[nodiscard]] bool recoveryDialogOpen() const { return m_recoveryDialogOpen; }
    [[nodiscard]] QString recoveryCode() const { return m_recoveryCode; }
    [[nodiscard]] ResetPinController *resetPin() { return &m_resetPin; }

    // Creates or checks the PIN; does nothing while a check runs.
    Q_INVOKABLE void submit();
    // Enter in "pin" or "confirmPin": moves on to the confirmation (focusRequested) or submits.
    Q_INVOKABLE void enterPressed(const QString &field);
    // Reads again whether a PIN exists, after that read failed.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void openForgotPin();
    Q_INVOKABLE void copyRecoveryCode();
    // "I Have Saved This Code": closes the dialog, unlocks the console and opens it.
    Q_INVOKABLE void acknowledgeRecoveryCode();

signals:
    void changed();
    void focusRequested(const QString &field);

private:
    void checked(bool matches);
    void created(const QString &code);
    void failed();
    void openConsole();
    void resetSucceeded();
    void setError(const QString &message);

    Services m_services;
    ResetPinController m_resetPin;
    QString m_pin;
    QString m_confirmPin;
    bool m_pinHidden = true;
    bool m_busy = false;
    QString m_error;
    QString m_pinError;
    QString m_confirmPinError;
    bool m_recoveryDialogOpen = false;
    QString m_recoveryCode;
};

} // namespace orvane
