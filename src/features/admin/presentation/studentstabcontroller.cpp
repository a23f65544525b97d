/*
 * Keeps the admin's list of student accounts and carries out class changes, password resets and
 * deletions on it. The live student query feeds m_accounts through row(), and m_students narrows
 * that list by the search text. The reset and delete dialogs are driven by m_resetting and
 * m_deleting: each holds a copy of the chosen student while its dialog is open and is empty
 * otherwise, with dialogsChanged announcing the switch. Writes go to the repository through
 * whenDone, and failures are shown as notices.
 */
#include "studentstabcontroller.h"

#include "app/appcontext.h"
#include "core/constants/nigeriancurriculum.h"
#include "core/utils/continuation.h"
#include "features/admin/data/resultspack.h"

#include <algorithm>

namespace orvane {

namespace {

StudentsTabController::Services appServices()
{
    AppContext &app = *AppContext::instance();
    return {app.adminRepository(), app.allStudents(), *app.notices()};
}

} // namespace

StudentsTabController::StudentsTabController(QObject *parent) : StudentsTabController(appServices(), parent) {}

// The role names given to m_accounts must stay in the order of the values built by row(). The
// second list names the roles the search looks in.
StudentsTabController::StudentsTabController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_accounts(new LiveListModel(
          {"studentId", "initial", "displayName", "subtitle", "classIndex", "username", "classLevel", "needsReset"},
          this)),
      m_students(new LiveListFilter(m_accounts, {"displayName", "username", "classLevel"}, this))
{
    // Connected before the list is bound, so nothing the binding sets off is missed.
    for (auto signal : {&LiveListModel::loadingChanged, &LiveListModel::errorChanged, &LiveListModel::countChanged})
        connect(m_accounts, signal, this, &StudentsTabController::changed);
    bindLiveList(m_accounts, m_services.students.get(), &StudentsTabController::row);
}

bool StudentsTabController::loading() const
{
    return m_accounts->loading();
}

bool StudentsTabController::failed() const
{
    return !m_accounts->error().isEmpty();
}

int StudentsTabController::total() const
{
    // A failed list counts as zero, whatever rows the model may still hold.
    return failed() ? 0 : m_accounts->count();
}

void StudentsTabController::setSearchText(const QString &text)
{
    // The filter itself keeps the search text, so there is no second copy to hold in step.
    if (text == m_students->search()) return;
    m_students->setSearch(text);
    emit changed();
}

QStringList StudentsTabController::classLevels() const
{
    return NigerianCurriculum::classLevels();
}

LiveListModel::Row StudentsTabController::row(const db::StudentUser &s)
{
    // A class outside the list shows the first one until another is chosen.
    const qsizetype classIndex = std::max<qsizetype>(0, NigerianCurriculum::classLevels().indexOf(s.classLevel));
    // The id appears twice, once for the row and once as the studentId role. For display name
    // "ada", username "ada1" and class "X", the initial is "A" and the subtitle "@ada1 • X"; an
    // empty name gives "?".
    return {s.id,
            {s.id, s.displayName.isEmpty() ? QStringLiteral("?") : s.displayName.left(1).toUpper(), s.displayName,
             QString::fromUtf8("@%1 \u2022 %2").arg(s.username, s.classLevel), int(classIndex), s.username,
             s.classLevel, pack::needsPasswordReset(s.passwordHash)}};
}

// Returns a copy, so a dialog keeps its student when the live list changes. The result is empty
// both for an unknown id and while the query has no value.
std::optional<db::StudentUser> StudentsTabController::find(const QString &studentId) const
{
    const auto &value = m_services.students->value();
    if (value)
        for (const db::StudentUser &s : *value)
            if (s.id == studentId) return s;
    return std::nullopt;
}

void StudentsTabController::notify(const QString &text)
{
    m_services.notices.show(text);
}

void StudentsTabController::changeClass(const QString &studentId, int classIndex)
{
    const QStringList levels = classLevels();
    // The index counts in classLevels(), and the student must still be in the list, so a stale row
    // cannot start a write.
    if (classIndex < 0 || classIndex >= levels.size() || !find(studentId)) return;
    whenDone(
        m_services.repository.updateStudentClass(levels[classIndex], studentId), this,
        [](StudentsTabController *) {},
        [](StudentsTabController *self, const QString &error) {
            self->notify(QStringLiteral("Could not change the class: %1").arg(error));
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
    // An unknown id leaves m_resetting empty, which means no dialog. Old messages are cleared so
    // that they don't greet the next student.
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
    // Both checks run before the return, so "abc" confirmed as "abd" shows both messages at once.
    // The 4 in the text is written out by hand and has to follow the constant.
    m_passwordError = password.size() < AdminRepository::minStudentPasswordLength
                          ? QStringLiteral("Password must be at least 4 characters.")
                          : QString();
    m_confirmError = confirmation != password ? QStringLiteral("Passwords do not match.") : QString();
    if (!m_passwordError.isEmpty() || !m_confirmError.isEmpty()) {
        emit dialogsChanged();
        return;
    }
    // Copied before the reset empties the optional. The dialog closes before the write ends, so
    // the callbacks need their own student to name, and a failure appears as a notice.
    const db::StudentUser student = *m_resetting;
    m_resetting.reset();
    emit dialogsChanged();
    whenDone(
        m_services.repository.resetStudentPassword(password, student.id), this,
        [student](StudentsTabController *self) {
            self->notify(QStringLiteral("Password reset for %1.").arg(student.displayName));
        },
        [student](StudentsTabController *self, const QString &error) {
            self->notify(QStringLiteral("Could not reset the password of %1: %2").arg(student.displayName, error));
        });
}

QString StudentsTabController::deleteText() const
{
    // Passing both values in one arg call fills them in a single pass, so a name that contains
    // "%2" is left as it is.
    return m_deleting ? QStringLiteral("Delete \"%1\" (@%2) and all of their local practice history?")
                            .arg(m_deleting->displayName, m_deleting->username)
                      : QString();
}

void StudentsTabController::requestDelete(const QString &studentId)
{
    // An id that is not found leaves the dialog closed, or closes one that was open.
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
    // The first confirmation empties m_deleting below, so a second click ends here and does not
    // start another deletion.
    if (!m_deleting) return;
    const db::StudentUser student = *m_deleting;
    m_deleting.reset();
    emit dialogsChanged();
    whenDone(
        m_services.repository.deleteStudent(student.id), this,
        [student](StudentsTabController *self) {
            self->notify(QStringLiteral("Removed %1.").arg(student.displayName));
        },
        [student](StudentsTabController *self, const QString &error) {
            self->notify(QStringLiteral("Could not remove %1: %2").arg(student.displayName, error));
        });
}

} // namespace orvane
