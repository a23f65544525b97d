/*
 * Backs a tab that switches exam levels and subjects on or off and adds custom subjects. Two live
 * queries fill two models, and a filter over the subject model shows only those of the selected
 * level. Switches write to the repository and leave the models alone; rows change when the live
 * queries deliver new values. followLevels() derives the two properties that depend on the level
 * list, and the small setters signal only real changes. The add dialog runs from openAddDialog()
 * through addSubject(), which closes it on success.
 */
#include "curriculumtabcontroller.h"

#include "core/platform/notices.h"
#include "features/admin/data/adminrepository.h"
#include "core/utils/continuation.h"
#include "core/database/usererror.h"

#include <QCoreApplication>
#include <QPointer>

namespace orvane {


CurriculumTabController::CurriculumTabController(QObject *parent) : CurriculumTabController(CatalogueServices::ofApp(), parent) {}

CurriculumTabController::CurriculumTabController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_levels(new LiveListModel({"levelId", "name", "shortName", "description", "isEnabled"}, this)),
      m_allSubjects(new LiveListModel({"subjectId", "examLevelId", "title", "subtitle", "isActive"}, this)),
      m_subjects(new LiveListFilter(m_allSubjects, {}, this))
{
    // The field's position is looked up once here, since the predicate runs for each subject row.
    const int levelField = m_allSubjects->field("examLevelId");
    // Reads m_selectedLevelId at the time it runs, so a new selection needs only a refilter, not a
    // new predicate.
    m_subjects->setPredicate([this, levelField](const LiveListModel &all, int row) {
        return all.rows().at(row).values.at(levelField).toString() == m_selectedLevelId;
    });
    // Whether a subject can be added, and where the dialog starts, follow the levels' places.
    connect(m_levels, &QAbstractItemModel::rowsInserted, this, &CurriculumTabController::followLevels);
    connect(m_levels, &QAbstractItemModel::rowsRemoved, this, &CurriculumTabController::followLevels);
    connect(m_levels, &QAbstractItemModel::rowsMoved, this, &CurriculumTabController::followLevels);
    bindLiveList(m_levels, m_services.levels.get(), &CurriculumTabController::levelRow);
    bindLiveList(m_allSubjects, m_services.subjects.get(), &CurriculumTabController::subjectRow);
    // Settles the starting values even if binding has inserted no rows yet.
    followLevels();
}

LiveListModel::Row CurriculumTabController::levelRow(const db::ExamLevel &l)
{
    // Key first, then values in the order of the field names given to m_levels; subjectRow() does
    // the same for m_allSubjects.
    return {l.id, {l.id, l.name, l.shortName, l.description, l.isEnabled}};
}

LiveListModel::Row CurriculumTabController::subjectRow(const db::Subject &s)
{
    QString subtitle = s.category;
    if (s.isCore) subtitle += QString::fromUtf8(" \u2022 Core");
    // A core subject reads like "Science • Core • Default 45 min"; others skip the middle part.
    subtitle += QString::fromUtf8(" \u2022 Default %1 min").arg(s.defaultDurationMinutes);
    return {s.id, {s.id, s.examLevelId, QStringLiteral("%1 (%2)").arg(s.name, s.code), subtitle, s.isActive}};
}

void CurriculumTabController::followLevels()
{
    const bool canAdd = m_levels->count() > 0;
    if (canAdd != m_canAddSubject) {
        m_canAddSubject = canAdd;
        emit canAddSubjectChanged();
    }
    const int chosen = m_levels->indexOf(m_selectedLevelId);
    // The chosen level's position if it is listed, otherwise the first level. With no levels at
    // all the negative "not found" result is kept: a choice in third place gives 2, an unlisted
    // one 0.
    const int index = chosen >= 0 || m_levels->count() == 0 ? chosen : 0;
    if (index != m_addDialogLevelIndex) {
        m_addDialogLevelIndex = index;
        emit addDialogLevelIndexChanged();
    }
}

int CurriculumTabController::parseDuration(const QString &text)
{
    bool ok = false;
    const int minutes = text.trimmed().toInt(&ok);
    // Spaces around the number are ignored, so " 60 " gives 60, while "", "1.5" and "40 min" give
    // the fallback. Zero and negative numbers are whole numbers too and pass through unchanged.
    return ok ? minutes : fallbackDuration;
}

void CurriculumTabController::selectLevel(const QString &examLevelId)
{
    if (examLevelId == m_selectedLevelId) return;
    // Must be set before refilter(), whose predicate compares each row with it.
    m_selectedLevelId = examLevelId;
    emit selectedLevelIdChanged();
    // Only the rows of the two levels come and go; the level switches and chips stay.
    m_subjects->refilter();
    // The level the add dialog starts on depends on the selection as well as on the list.
    followLevels();
}

void CurriculumTabController::reportWriteFailure(QFuture<void> write)
{
    // The live lists redraw on success; a failed write leaves the switch where it was and says why.
    whenDone(
        std::move(write), this, [](CurriculumTabController *) {},
        [](CurriculumTabController *self, const QString &error) {
            self->m_services.notices.show(QStringLiteral("Could not save the change: %1").arg(error));
        });
}

void CurriculumTabController::toggleExamLevel(const QString &examLevelId, bool enabled)
{
    reportWriteFailure(m_services.repository.toggleExamLevel(examLevelId, enabled));
}

void CurriculumTabController::toggleSubject(const QString &subjectId, bool active)
{
    reportWriteFailure(m_services.repository.toggleSubjectActive(subjectId, active));
}

// Like the setters below, returns without a signal when nothing changes, so callers can set a
// state without checking it first.
void CurriculumTabController::setAddDialogOpen(bool open)
{
    if (open == m_addDialogOpen) return;
    m_addDialogOpen = open;
    emit addDialogOpenChanged();
}

void CurriculumTabController::setNameError(const QString &error)
{
    if (error == m_nameError) return;
    m_nameError = error;
    emit nameErrorChanged();
}

void CurriculumTabController::setAddError(const QString &error)
{
    if (error == m_addError) return;
    m_addError = error;
    emit addErrorChanged();
}

void CurriculumTabController::setAdding(bool adding)
{
    if (adding == m_adding) return;
    m_adding = adding;
    emit addingChanged();
}

void CurriculumTabController::openAddDialog()
{
    if (!canAddSubject() || m_addDialogOpen) return;
    // Messages from an earlier attempt are cleared before the dialog shows.
    setNameError({});
    setAddError({});
    setAddDialogOpen(true);
}

void CurriculumTabController::closeAddDialog()
{
    // A save already running is not stopped; m_adding stays set until it ends.
    setAddDialogOpen(false);
}

void CurriculumTabController::addSubject(const QString &examLevelId, const QString &name, const QString &code,
                                         const QString &duration, const QString &category)
{
    // The m_adding check keeps a second press from creating the subject twice while the first save
    // runs.
    if (!m_addDialogOpen || m_adding) return;
    setAddError({});
    // One call both sets and clears: a valid name removes the message left by a blank one. A name
    // of spaces only counts as blank.
    setNameError(name.trimmed().isEmpty() ? QStringLiteral("Subject name cannot be empty.") : QString());
    if (!m_nameError.isEmpty()) return;
    setAdding(true);
    whenDone(
        m_services.repository.createCustomSubject({.examLevelId = examLevelId,
                                                   .name = name,
                                                   .code = code,
                                                   .category = category,
                                                   .defaultDurationMinutes = parseDuration(duration)}),
        this,
        [](CurriculumTabController *self, const db::Subject &) {
            self->setAdding(false);
            self->setAddDialogOpen(false);
        },
        [](CurriculumTabController *self, const QString &error) {
            // Released on failure too, or the guard at the top would refuse every retry. The
            // dialog stays open with the reason.
            self->setAdding(false);
            self->setAddError(error);
        });
}

} // namespace orvane
