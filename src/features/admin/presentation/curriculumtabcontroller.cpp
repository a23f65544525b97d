#include "curriculumtabcontroller.h"

#include "app/appcontext.h"
#include "core/database/usererror.h"

#include <QCoreApplication>
#include <QPointer>

namespace orvane {

CurriculumTabController::CurriculumTabController(QObject *parent)
    : CurriculumTabController(AppContext::instance(), parent)
{
}

CurriculumTabController::CurriculumTabController(AppContext *context, QObject *parent)
    : QObject(parent), m_context(context)
{
    connect(m_context->examLevelsStreamProvider(), &db::LiveQueryBase::changed, this,
            &CurriculumTabController::changed);
    connect(m_context->allSubjectsStreamProvider(), &db::LiveQueryBase::changed, this,
            &CurriculumTabController::changed);
}

QVariantList CurriculumTabController::examLevels() const
{
    QVariantList rows;
    const auto &levels = m_context->examLevelsStreamProvider()->value();
    if (!levels) return rows;
    for (const db::ExamLevel &l : *levels)
        rows.append(QVariantMap{
            {QStringLiteral("id"), l.id},
            {QStringLiteral("name"), l.name},
            {QStringLiteral("shortName"), l.shortName},
            {QStringLiteral("description"), l.description},
            {QStringLiteral("enabled"), l.isEnabled},
        });
    return rows;
}

QVariantList CurriculumTabController::subjects() const
{
    QVariantList rows;
    const auto &all = m_context->allSubjectsStreamProvider()->value();
    if (!all) return rows;
    for (const db::Subject &s : *all) {
        if (s.examLevelId != m_selectedLevelId) continue;
        QString subtitle = s.category;
        if (s.isCore) subtitle += QString::fromUtf8(" \u2022 Core");
        subtitle += QString::fromUtf8(" \u2022 Default %1 min").arg(s.defaultDurationMinutes);
        rows.append(QVariantMap{
            {QStringLiteral("id"), s.id},
            {QStringLiteral("title"), QStringLiteral("%1 (%2)").arg(s.name, s.code)},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("active"), s.isActive},
        });
    }
    return rows;
}

bool CurriculumTabController::canAddSubject() const
{
    const auto &levels = m_context->examLevelsStreamProvider()->value();
    return levels && !levels->isEmpty();
}

int CurriculumTabController::addDialogLevelIndex() const
{
    const auto &levels = m_context->examLevelsStreamProvider()->value();
    if (!levels) return -1;
    for (qsizetype i = 0; i < levels->size(); ++i)
        if (levels->at(i).id == m_selectedLevelId) return int(i);
    return levels->isEmpty() ? -1 : 0;
}

int CurriculumTabController::parseDuration(const QString &text)
{
    bool ok = false;
    const int minutes = text.trimmed().toInt(&ok);
    return ok ? minutes : fallbackDuration;
}

void CurriculumTabController::selectLevel(const QString &examLevelId)
{
    if (examLevelId == m_selectedLevelId) return;
    m_selectedLevelId = examLevelId;
    emit changed();
}

void CurriculumTabController::reportWriteFailure(QFuture<void> write)
{
    // The live lists redraw on success; a failed write leaves the switch where it was and says why.
    write.then(QCoreApplication::instance(), [self = QPointer(this)](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            if (self)
                self->m_context->notices()->show(
                    QStringLiteral("Could not save the change: %1").arg(errorMessage(std::current_exception())));
        }
    });
}

void CurriculumTabController::toggleExamLevel(const QString &examLevelId, bool enabled)
{
    reportWriteFailure(m_context->adminRepository().toggleExamLevel(examLevelId, enabled));
}

void CurriculumTabController::toggleSubject(const QString &subjectId, bool active)
{
    reportWriteFailure(m_context->adminRepository().toggleSubjectActive(subjectId, active));
}

void CurriculumTabController::openAddDialog()
{
    if (!canAddSubject() || m_addDialogOpen) return;
    m_addDialogOpen = true;
    m_nameError.clear();
    m_addError.clear();
    emit dialogChanged();
}

void CurriculumTabController::closeAddDialog()
{
    if (!m_addDialogOpen) return;
    m_addDialogOpen = false;
    emit dialogChanged();
}

void CurriculumTabController::addSubject(const QString &examLevelId, const QString &name, const QString &code,
                                         const QString &duration, const QString &category)
{
    if (!m_addDialogOpen || m_adding) return;
    m_addError.clear();
    m_nameError = name.trimmed().isEmpty() ? QStringLiteral("Subject name cannot be empty.") : QString();
    if (!m_nameError.isEmpty()) {
        emit dialogChanged();
        return;
    }
    m_adding = true;
    emit dialogChanged();
    m_context->adminRepository()
        .createCustomSubject(category, code, parseDuration(duration), examLevelId, name)
        .then(QCoreApplication::instance(), [self = QPointer(this)](QFuture<db::Subject> answer) {
            if (!self) return;
            self->m_adding = false;
            try {
                answer.waitForFinished(); // rethrows the save's error
                self->m_addDialogOpen = false;
            } catch (...) {
                self->m_addError = errorMessage(std::current_exception());
            }
            emit self->dialogChanged();
        });
}

} // namespace orvane
