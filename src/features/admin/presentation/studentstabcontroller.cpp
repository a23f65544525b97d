#include "studentstabcontroller.h"

#include "app/appcontext.h"
#include "core/constants/nigeriancurriculum.h"
#include "core/database/usererror.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace orvane {

StudentsTabController::StudentsTabController(QObject *parent)
    : StudentsTabController(AppContext::instance(), parent)
{
}

StudentsTabController::StudentsTabController(AppContext *context, QObject *parent)
    : QObject(parent), m_context(context)
{
    connect(m_context->allStudentsStreamProvider(), &db::LiveQueryBase::changed, this,
            &StudentsTabController::changed);
}

bool StudentsTabController::loading() const
{
    return m_context->allStudentsStreamProvider()->loading();
}

bool StudentsTabController::failed() const
{
    return !m_context->allStudentsStreamProvider()->error().isEmpty();
}

int StudentsTabController::total() const
{
    const auto &value = m_context->allStudentsStreamProvider()->value();
    return value && !failed() ? int(value->size()) : 0;
}

void StudentsTabController::setSearchText(const QString &text)
{
    if (text == m_search) return;
    m_search = text;
    emit changed();
}

QStringList StudentsTabController::classLevels() const
{
    return NigerianCurriculum::classLevels();
}

bool StudentsTabController::matches(const db::StudentUser &student, const QString &search)
{
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty()) return true;
    return student.displayName.toLower().contains(needle) || student.username.toLower().contains(needle)
           || student.classLevel.toLower().contains(needle);
}

QVariantList StudentsTabController::students() const
{
    QVariantList rows;
    const auto &value = m_context->allStudentsStreamProvider()->value();
    if (!value || failed()) return rows;
    const QStringList levels = classLevels();
    for (const db::StudentUser &s : *value) {
        if (!matches(s, m_search)) continue;
        rows.append(QVariantMap{
            {QStringLiteral("id"), s.id},
            {QStringLiteral("initial"), s.displayName.isEmpty() ? QStringLiteral("?") : s.displayName.left(1).toUpper()},
            {QStringLiteral("title"), s.displayName},
            {QStringLiteral("subtitle"), QString::fromUtf8("@%1 \u2022 %2").arg(s.username, s.classLevel)},
            // A class outside the list shows the first one until another is chosen.
            {QStringLiteral("classIndex"), std::max<qsizetype>(0, levels.indexOf(s.classLevel))},
        });
    }
    return rows;
}

std::optional<db::StudentUser> StudentsTabController::find(const QString &studentId) const
{
    const auto &value = m_context->allStudentsStreamProvider()->value();
    if (value)
        for (const db::StudentUser &s : *value)
            if (s.id == studentId) return s;
    return std::nullopt;
}

void StudentsTabController::notify(const QString &text)
{
    m_context->notices()->show(text);
}

void StudentsTabController::changeClass(const QString &studentId, int classIndex)
{
    const QStringList levels = classLevels();
    if (classIndex < 0 || classIndex >= levels.size() || !find(studentId)) return;
    m_context->adminRepository().updateStudentClass(levels[classIndex], studentId).then(
        QCoreApplication::instance(), [self = QPointer(this)](QFuture<void> done) {
            try {
                done.waitForFinished();
            } catch (...) {
                if (self)
                    self->notify(QStringLiteral("Could not change the class: %1")
                                     .arg(errorMessage(std::current_exception())));
            }
        });
}

QString StudentsTabController::resetTitle() const
{
    return m_resetting ? QString::fromUtf8("Reset Password \u2014 %1").arg(m_resetting->displayName) : QString();
}

QString StudentsTabController::resetUsername() const
{
    return m_resetting ? QStringLiteral("Username: @%1").arg(m_resetting->username) : QString();
}

void StudentsTabController::openReset(const QString &studentId)
{
    m_resetting = find(studentId);
    m_passwordError.clear();
    m_confirmError.clear();
    emit dialogsChanged();
}

void StudentsTabController::cancelReset()
{
    if (!m_resetting) return;
    m_resetting.reset();
    m_passwordError.clear();
    m_confirmError.clear();
    emit dialogsChanged();
}

void StudentsTabController::savePassword(const QString &password, const QString &confirmation)
{
    if (!m_resetting) return;
    m_passwordError = password.size() < AdminRepository::minStudentPasswordLength
                          ? QStringLiteral("Password must be at least 4 characters.")
                          : QString();
    m_confirmError = confirmation != password ? QStringLiteral("Passwords do not match.") : QString();
    if (!m_passwordError.isEmpty() || !m_confirmError.isEmpty()) {
        emit dialogsChanged();
        return;
    }
    const db::StudentUser student = *m_resetting;
    m_resetting.reset();
    emit dialogsChanged();
    m_context->adminRepository().resetStudentPassword(password, student.id).then(
        QCoreApplication::instance(), [self = QPointer(this), student](QFuture<void> done) {
            if (!self) return;
            try {
                done.waitForFinished();
                self->notify(QStringLiteral("Password reset for %1.").arg(student.displayName));
            } catch (...) {
                self->notify(QStringLiteral("Could not reset the password of %1: %2")
                                 .arg(student.displayName, errorMessage(std::current_exception())));
            }
        });
}

QString StudentsTabController::deleteText() const
{
    return m_deleting ? QStringLiteral("Delete \"%1\" (@%2) and all of their local practice history?")
                            .arg(m_deleting->displayName, m_deleting->username)
                      : QString();
}

void StudentsTabController::requestDelete(const QString &studentId)
{
    m_deleting = find(studentId);
    emit dialogsChanged();
}

void StudentsTabController::cancelDelete()
{
    if (!m_deleting) return;
    m_deleting.reset();
    emit dialogsChanged();
}

void StudentsTabController::confirmDelete()
{
    if (!m_deleting) return;
    const db::StudentUser student = *m_deleting;
    m_deleting.reset();
    emit dialogsChanged();
    m_context->adminRepository().deleteStudent(student.id).then(
        QCoreApplication::instance(), [self = QPointer(this), student](QFuture<void> done) {
            if (!self) return;
            try {
                done.waitForFinished();
                self->notify(QStringLiteral("Removed %1.").arg(student.displayName));
            } catch (...) {
                self->notify(QStringLiteral("Could not remove %1: %2")
                                 .arg(student.displayName, errorMessage(std::current_exception())));
            }
        });
}

} // namespace orvane
