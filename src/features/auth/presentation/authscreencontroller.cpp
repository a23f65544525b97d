#include "authscreencontroller.h"

#include "app/appcontext.h"
#include "core/constants/nigeriancurriculum.h"
#include "core/security/secretwipe.h"
#include "features/auth/data/authexception.h"
#include "features/auth/data/authrepository.h"

#include <QCoreApplication>
#include <QPointer>

#include <optional>
#include <stdexcept>

namespace orvane {

namespace {

AuthScreenController::Services appServices()
{
    AppContext &app = *AppContext::instance();
    return {app.authRepository(), app.authThrottle(), *app.settings(), *app.currentStudent(), *app.router()};
}

} // namespace

AuthScreenController::AuthScreenController(QObject *parent) : AuthScreenController(appServices(), parent) {}

AuthScreenController::AuthScreenController(Services services, QObject *parent)
    : QObject(parent), m_services(services)
{
    connect(&m_services.settings, &SettingsProviders::brandingChanged, this, &AuthScreenController::brandingChanged);
}

AuthScreenController::~AuthScreenController()
{
    wipe(m_password);
    wipe(m_confirmPassword);
}

void AuthScreenController::setCreateAccount(bool createAccount)
{
    if (m_createAccount == createAccount) return;
    m_createAccount = createAccount;
    // A new mode starts without the old mode's messages; typed values stay.
    m_error.clear();
    m_usernameError.clear();
    m_fullNameError.clear();
    m_passwordError.clear();
    m_confirmPasswordError.clear();
    emit changed();
}

void AuthScreenController::setUsername(const QString &text)
{
    if (m_username == text) return;
    m_username = text;
    emit changed();
}

void AuthScreenController::setFullName(const QString &text)
{
    if (m_fullName == text) return;
    m_fullName = text;
    emit changed();
}

void AuthScreenController::setPassword(const QString &text)
{
    if (m_password == text) return;
    wipe(m_password);
    m_password = text;
    emit changed();
}

void AuthScreenController::setConfirmPassword(const QString &text)
{
    if (m_confirmPassword == text) return;
    wipe(m_confirmPassword);
    m_confirmPassword = text;
    emit changed();
}

void AuthScreenController::setClassLevel(const QString &level)
{
    if (m_classLevel == level || !classLevels().contains(level)) return;
    m_classLevel = level;
    emit changed();
}

void AuthScreenController::setPasswordHidden(bool hidden)
{
    if (m_passwordHidden == hidden) return;
    m_passwordHidden = hidden;
    emit changed();
}

QStringList AuthScreenController::classLevels() const
{
    return NigerianCurriculum::classLevels();
}

QString AuthScreenController::heading() const
{
    return m_createAccount ? QStringLiteral("Create Your Offline Student Profile")
                           : QStringLiteral("Sign In to Your Practice Profile");
}

QString AuthScreenController::submitText() const
{
    if (m_busy) return QStringLiteral("Please wait...");
    return m_createAccount ? QStringLiteral("Create Account & Continue") : QStringLiteral("Sign In");
}

QString AuthScreenController::schoolName() const
{
    return m_services.settings.schoolNameProvider();
}

QString AuthScreenController::schoolMotto() const
{
    return m_services.settings.schoolMottoProvider();
}

QByteArray AuthScreenController::logoBytes() const
{
    return m_services.settings.schoolLogoBytesProvider().value_or(QByteArray());
}

bool AuthScreenController::checkFields()
{
    const auto tooLong = [](const char *what, int most) {
        return QStringLiteral("%1 must be %2 characters or fewer.").arg(QLatin1String(what)).arg(most);
    };
    // The caps guard new accounts only; an older, longer password still signs in.
    const QString username = m_username.trimmed();
    if (username.size() < 3)
        m_usernameError = QStringLiteral("Enter at least 3 characters.");
    else if (m_createAccount && username.size() > AuthRepository::maxUsernameLength)
        m_usernameError = tooLong("Username", AuthRepository::maxUsernameLength);
    else
        m_usernameError.clear();
    const QString fullName = m_fullName.trimmed();
    if (m_createAccount && fullName.size() < 2)
        m_fullNameError = QStringLiteral("Enter your full name.");
    else if (m_createAccount && fullName.size() > AuthRepository::maxDisplayNameLength)
        m_fullNameError = tooLong("Full name", AuthRepository::maxDisplayNameLength);
    else
        m_fullNameError.clear();
    if (m_password.size() < 4)
        m_passwordError = QStringLiteral("Password must be at least 4 characters.");
    else if (m_createAccount && m_password.size() > AuthRepository::maxPasswordLength)
        m_passwordError = tooLong("Password", AuthRepository::maxPasswordLength);
    else
        m_passwordError.clear();
    m_confirmPasswordError = m_createAccount && m_confirmPassword != m_password
                                 ? QStringLiteral("Passwords do not match.")
                                 : QString();
    emit changed();
    const QString firstFailing = !m_usernameError.isEmpty()          ? QStringLiteral("username")
                                 : !m_fullNameError.isEmpty()        ? QStringLiteral("fullName")
                                 : !m_passwordError.isEmpty()        ? QStringLiteral("password")
                                 : !m_confirmPasswordError.isEmpty() ? QStringLiteral("confirmPassword")
                                                                     : QString();
    if (firstFailing.isEmpty()) return true;
    emit errorShown(firstFailing);
    return false;
}

void AuthScreenController::submit()
{
    if (m_busy) return;
    if (!checkFields()) return;

    const QString key = AuthThrottle::studentKey(m_username);
    AuthThrottle &throttle = m_services.throttle;
    if (!m_createAccount) {
        if (const auto left = throttle.remainingLockout(key)) {
            setError(QStringLiteral("Too many failed sign-in attempts. Wait %1s before retrying.")
                         .arg(AuthThrottle::secondsToWait(*left)));
            return;
        }
    }
    setBusy(true);
    setError({});

    QFuture<AuthUser> operation;
    if (m_createAccount) {
        operation = m_services.repository.signUp({.username = m_username,
                                                  .displayName = m_fullName,
                                                  .password = m_password,
                                                  .classLevel = m_classLevel});
    } else {
        // The attempt counts even if the screen is closed before the answer arrives.
        operation = m_services.repository
                        .signIn(m_username, m_password)
                        // The router lives as long as the throttle.
                        .then(&m_services.router,
                              [&throttle = m_services.throttle, key](QFuture<AuthUser> answer) {
                                  try {
                                      answer.waitForFinished(); // rethrows the operation's error
                                      if (answer.resultCount() == 0)
                                          throw std::runtime_error("The sign-in was cancelled.");
                                      const AuthUser user = answer.result();
                                      throttle.recordSuccess(key);
                                      return user;
                                  } catch (const AuthException &) {
                                      throttle.recordFailure(key);
                                      throw;
                                  }
                              });
    }
    // The application object outlives this screen; the guard drops the answer if it closed.
    operation.then(QCoreApplication::instance(), [self = QPointer(this)](QFuture<AuthUser> answer) {
        if (self) self->finish(answer);
    });
}

void AuthScreenController::finish(QFuture<AuthUser> result)
{
    std::optional<AuthUser> user;
    try {
        result.waitForFinished(); // rethrows the operation's error
        if (result.resultCount() == 0) throw std::runtime_error("The operation was cancelled.");
        user = result.result();
    } catch (const AuthException &e) {
        setError(e.message());
    } catch (...) {
        setError(QStringLiteral("Could not complete authentication. Please try again."));
    }
    setBusy(false);
    if (!user) return;
    m_services.student.setValue(*user);
    m_services.router.go(QStringLiteral("/student")); // last: it closes this screen
}

void AuthScreenController::enterPressed(const QString &field)
{
    if (field == QLatin1String("username"))
        emit focusRequested(m_createAccount ? QStringLiteral("fullName") : QStringLiteral("password"));
    else if (field == QLatin1String("fullName"))
        emit focusRequested(QStringLiteral("classLevel"));
    else if (field == QLatin1String("password") && m_createAccount)
        emit focusRequested(QStringLiteral("confirmPassword"));
    else if (field == QLatin1String("password") || field == QLatin1String("confirmPassword"))
        submit();
}

void AuthScreenController::continueAsGuest()
{
    m_services.router.push(QStringLiteral("/practice/setup"));
}

void AuthScreenController::goBack()
{
    m_services.router.go(QStringLiteral("/"));
}

void AuthScreenController::setBusy(bool busy)
{
    if (m_busy == busy) return;
    m_busy = busy;
    emit changed();
}

void AuthScreenController::setError(const QString &message)
{
    if (m_error == message) return;
    m_error = message;
    emit changed();
    if (!m_error.isEmpty()) emit errorShown(QStringLiteral("errorBox"));
}

} // namespace orvane
