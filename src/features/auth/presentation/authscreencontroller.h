#pragma once

#include "features/auth/data/authuser.h"

#include <QFuture>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AuthRepository;
class AuthThrottle;
class CurrentStudentNotifier;
class Router;
class SettingsProviders;

// The sign-in screen: signing in, creating an account or continuing as a guest. Holds the
// typed values for as long as the screen is shown and runs one account operation at a time.
class AuthScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Inputs from the view.
    Q_PROPERTY(bool createAccount READ createAccount WRITE setCreateAccount NOTIFY changed)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY changed)
    Q_PROPERTY(QString fullName READ fullName WRITE setFullName NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY changed)
    Q_PROPERTY(QString classLevel READ classLevel WRITE setClassLevel NOTIFY changed)
    Q_PROPERTY(int classLevelIndex READ classLevelIndex WRITE setClassLevelIndex NOTIFY changed)
    Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY changed)
    // What the view shows.
    Q_PROPERTY(QStringList classLevels READ classLevels CONSTANT)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString submitText READ submitText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY changed)
    Q_PROPERTY(QString fullNameError READ fullNameError NOTIFY changed)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed)
    Q_PROPERTY(QString confirmPasswordError READ confirmPasswordError NOTIFY changed)
    Q_PROPERTY(QString schoolName READ schoolName NOTIFY brandingChanged)
    Q_PROPERTY(QString schoolMotto READ schoolMotto NOTIFY brandingChanged)
    Q_PROPERTY(QByteArray logoBytes READ logoBytes NOTIFY brandingChanged)

public:
    explicit AuthScreenController(QObject *parent = nullptr);
    struct Services {
        AuthRepository &repository;
        AuthThrottle &throttle;
        SettingsProviders &settings;
        CurrentStudentNotifier &student;
        Router &router;
    };
    AuthScreenController(Services services, QObject *parent = nullptr);
    ~AuthScreenController() override;

    [[nodiscard]] bool createAccount() const { return m_createAccount; }
    void setCreateAccount(bool createAccount);
    [[nodiscard]] QString username() const { return m_username; }
    void setUsername(const QString &text);
    [[nodiscard]] QString fullName() const { return m_fullName; }
    void setFullName(const QString &text);
    [[nodiscard]] QString password() const { return m_password; }
    void setPassword(const QString &text);
    [[nodiscard]] QString confirmPassword() const { return m_confirmPassword; }
    void setConfirmPassword(const QString &text);
    [[nodiscard]] QString classLevel() const { return m_classLevel; }
    void setClassLevel(const QString &level);
    [[nodiscard]] int classLevelIndex() const { return int(classLevels().indexOf(m_classLevel)); }
    void setClassLevelIndex(int index) { setClassLevel(classLevels().value(index)); }
    [[nodiscard]] bool passwordHidden() const { return m_passwordHidden; }
    void setPasswordHidden(bool hidden);

    [[nodiscard]] QStringList classLevels() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString submitText() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString errorMessage() const { return m_error; }
    [[nodiscard]] QString usernameError() const { return m_usernameError; }
    [[nodiscard]] QString fullNameError() const { return m_fullNameError; }
    [[nodiscard]] QString passwordError() const { return m_passwordError; }
    [[nodiscard]] QString confirmPasswordError() const { return m_confirmPasswordError; }
    [[nodiscard]] QString schoolName() const;
    [[nodiscard]] QString schoolMotto() const;
    [[nodiscard]] QByteArray logoBytes() const;

    // Signs in or creates the account; does nothing while an operation runs.
    Q_INVOKABLE void submit();
    // Enter in a field ("username", "fullName", "password", "confirmPassword"): moves on to
    // the next field (focusRequested) or submits.
    Q_INVOKABLE void enterPressed(const QString &field);
    Q_INVOKABLE void continueAsGuest();
    Q_INVOKABLE void goBack();

signals:
    void changed();
    void brandingChanged();
    // The view moves the keyboard focus to this field.
    void focusRequested(const QString &field);
    // A message has just been shown: in the error box ("errorBox") or under a field (its
    // name as for enterPressed). The view scrolls it into sight.
    void errorShown(const QString &where);

private:
    bool checkFields();
    void finish(QFuture<AuthUser> result);
    void setBusy(bool busy);
    void setError(const QString &message);

    Services m_services;
    bool m_createAccount = false;
    QString m_username;
    QString m_fullName;
    QString m_password;
    QString m_confirmPassword;
    QString m_classLevel = QStringLiteral("JSS 3");
    bool m_passwordHidden = true;
    bool m_busy = false;
    QString m_error;
    QString m_usernameError;
    QString m_fullNameError;
    QString m_passwordError;
    QString m_confirmPasswordError;
};

} // namespace orvane
