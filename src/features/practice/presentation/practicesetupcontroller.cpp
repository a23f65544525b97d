#include "practicesetupcontroller.h"

#include "app/appcontext.h"
#include "core/utils/continuation.h"
#include "features/practice/data/examlookpalette.h"

#include <algorithm>

namespace orvane {

namespace {
const QString guestCandidate = QStringLiteral("Guest Candidate");
const QString bullet = QString::fromUtf8(" \u2022 ");
} // namespace

PracticeSetupController::PracticeSetupController(QObject *parent)
    : PracticeSetupController(AppContext::instance(), parent)
{
}

PracticeSetupController::PracticeSetupController(AppContext *context, QObject *parent)
    : QObject(parent), m_context(context)
{
    connect(m_context->currentStudent(), &CurrentStudentNotifier::changed, this, &PracticeSetupController::changed);
    connect(m_context->settings()->appSettingProvider(settings::defaultExamLook), &db::LiveQueryBase::changed, this,
            &PracticeSetupController::changed);
    connect(m_context->enabledExamLevelsProvider(), &db::LiveQueryBase::changed, this,
            &PracticeSetupController::followLevels);
    followLevels();
}

void PracticeSetupController::setCandidateName(const QString &text)
{
    if (m_candidateName == text) return;
    m_candidateName = text;
    emit candidateNameChanged();
}

void PracticeSetupController::setDurationText(const QString &text)
{
    if (m_durationText == text) return;
    m_durationText = text;
    emit durationTextChanged();
}

void PracticeSetupController::setStepWidth(qreal width)
{
    if (qFuzzyCompare(width, m_stepWidth)) return;
    m_stepWidth = width;
    emit layoutChanged();
}

bool PracticeSetupController::guest() const
{
    return !m_context->currentStudent()->signedIn();
}

// ---- the catalogue ----

void PracticeSetupController::followLevels()
{
    const auto &levels = m_context->enabledExamLevelsProvider()->value();
    if (levels && !levels->isEmpty()) {
        const bool known = std::any_of(levels->begin(), levels->end(),
                                       [this](const db::ExamLevel &l) { return l.id == m_examLevelId; });
        if (!known) {
            m_examLevelId = levels->first().id;
            m_subjectId.clear();
            m_bankIds.clear();
        }
    }
    followSubjects();
}

void PracticeSetupController::followSubjects()
{
    SubjectAvailabilityProvider *provider = m_context->subjectAvailabilityProvider(m_examLevelId);
    if (provider != m_subjects) {
        if (m_subjects) disconnect(m_subjects, nullptr, this, nullptr);
        m_subjects = provider;
        connect(provider, &SubjectAvailabilityProvider::changed, this, [this] {
            settle();
            emit changed();
        });
    }
    settle();
    emit changed();
}

const QList<SubjectAvailability> *PracticeSetupController::availability() const
{
    if (!m_subjects || !m_subjects->value()) return nullptr;
    return &*m_subjects->value();
}

const SubjectAvailability *PracticeSetupController::selected() const
{
    const QList<SubjectAvailability> *list = availability();
    if (!list) return nullptr;
    for (const SubjectAvailability &entry : *list)
        if (entry.subject.id == m_subjectId && entry.hasQuestions()) return &entry;
    return nullptr;
}

// Keeps the choices consistent with the latest catalogue: picks the first subject with
// questions when none is chosen, and drops years that were archived meanwhile.
void PracticeSetupController::settle()
{
    const QList<SubjectAvailability> *list = availability();
    if (!list) return;
    const SubjectAvailability *current = selected();
    if (!current) {
        const auto first = std::find_if(list->begin(), list->end(),
                                        [](const SubjectAvailability &a) { return a.hasQuestions(); });
        if (first != list->end()) applySubject(*first);
        return;
    }
    QStringList all;
    for (const db::QuestionBank &bank : current->banks) all << bank.id;
    QStringList kept;
    for (const QString &id : std::as_const(m_bankIds))
        if (all.contains(id)) kept << id;
    // Random mix always means every year; and at least one year always stays chosen.
    m_bankIds = m_randomMix || kept.isEmpty() ? all : kept;
}

void PracticeSetupController::applySubject(const SubjectAvailability &availability)
{
    m_subjectId = availability.subject.id;
    m_randomMix = false;
    m_bankIds.clear();
    for (const db::QuestionBank &bank : availability.banks) m_bankIds << bank.id;
    m_durationText = QString::number(availability.banks.isEmpty() ? availability.subject.defaultDurationMinutes
                                                                  : availability.banks.first().durationMinutes);
    emit durationTextChanged();
}

bool PracticeSetupController::levelsLoading() const
{
    return m_context->enabledExamLevelsProvider()->loading();
}

QString PracticeSetupController::levelsError() const
{
    const QString error = m_context->enabledExamLevelsProvider()->error();
    return error.isEmpty() ? QString() : QStringLiteral("Error loading exam levels: %1").arg(error);
}

QVariantList PracticeSetupController::levels() const
{
    QVariantList out;
    const auto &levels = m_context->enabledExamLevelsProvider()->value();
    if (!levels) return out;
    for (const db::ExamLevel &level : *levels)
        out << QVariantMap{{"id", level.id}, {"name", level.name}, {"selected", level.id == m_examLevelId}};
    return out;
}

bool PracticeSetupController::subjectsLoading() const
{
    return !m_subjects || m_subjects->loading();
}

QString PracticeSetupController::subjectsError() const
{
    if (!m_subjects || !m_subjects->hasError()) return {};
    return QStringLiteral("Error loading subjects: %1").arg(m_subjects->error());
}

QVariantList PracticeSetupController::subjects() const
{
    QVariantList out;
    const QList<SubjectAvailability> *list = availability();
    if (!list) return out;
    for (const SubjectAvailability &entry : *list) {
        if (!m_showAllSubjects && !entry.hasQuestions()) continue;
        out << QVariantMap{
            {"id", entry.subject.id},
            {"name", entry.subject.name},
            {"countText", entry.hasQuestions() ? QStringLiteral("%1 Qs").arg(entry.totalQuestions)
                                               : QStringLiteral("Empty")},
            {"hasQuestions", entry.hasQuestions()},
            {"selected", entry.hasQuestions() && entry.subject.id == m_subjectId},
        };
    }
    return out;
}

QString PracticeSetupController::subjectsToggleText() const
{
    return m_showAllSubjects ? QStringLiteral("Hide Empty Subjects") : QStringLiteral("Show All Curriculum Subjects");
}

bool PracticeSetupController::showNoBanksNotice() const
{
    return availability() && subjects().isEmpty();
}

// ---- step 2 ----

QList<db::QuestionBank> PracticeSetupController::selectedBanks() const
{
    QList<db::QuestionBank> out;
    const SubjectAvailability *subject = selected();
    if (!subject) return out;
    for (const QString &id : m_bankIds)
        for (const db::QuestionBank &bank : subject->banks)
            if (bank.id == id) out << bank;
    return out;
}

QString PracticeSetupController::randomMixLabel() const
{
    const SubjectAvailability *subject = selected();
    return subject && subject->banks.size() >= 2 ? QStringLiteral("Random Mix (All Years)")
                                                 : QStringLiteral("Random Mix");
}

QString PracticeSetupController::randomMixNote() const
{
    const SubjectAvailability *subject = selected();
    return QStringLiteral("Draws randomly and evenly across all %1 year(s) while keeping comprehension passages "
                          "together.")
        .arg(subject ? subject->banks.size() : 0);
}

QVariantList PracticeSetupController::banks() const
{
    QVariantList out;
    const SubjectAvailability *subject = selected();
    if (!subject) return out;
    for (const db::QuestionBank &bank : subject->banks)
        out << QVariantMap{
            {"id", bank.id},
            {"label", QStringLiteral("%1 (%2 Qs%3%4)").arg(bank.year).arg(bank.questionCount).arg(bullet, bank.classLevel)},
            {"selected", !m_randomMix && m_bankIds.contains(bank.id)},
        };
    return out;
}

qint64 PracticeSetupController::availableCount() const
{
    qint64 total = 0;
    for (const db::QuestionBank &bank : selectedBanks()) total += bank.questionCount;
    return total;
}

QVariantList PracticeSetupController::countChoices() const
{
    QVariantList out;
    for (int value : countOptions)
        out << QVariantMap{
            {"value", value},
            {"label", value == 0 ? QStringLiteral("All (%1)").arg(availableCount()) : QString::number(value)},
            {"selected", value == m_questionCount},
        };
    return out;
}

// ---- steps 3 and 4, and the start button ----

QVariantList PracticeSetupController::modes() const
{
    QVariantList out;
    for (const PracticeMode &mode : PracticeMode::values())
        out << QVariantMap{
            {"id", mode.id()},
            {"label", mode.label()},
            {"description", mode.description()},
            {"icon", mode == PracticeMode::timedExam ? QStringLiteral("timer") : QStringLiteral("book")},
            {"selected", mode == m_mode},
        };
    return out;
}

ExamLook PracticeSetupController::effectiveLook() const
{
    if (m_look) return *m_look;
    const auto &setting = m_context->settings()->appSettingProvider(settings::defaultExamLook)->value();
    return setting && *setting ? ExamLook::fromId(**setting) : ExamLook(ExamLook::waec);
}

QVariantList PracticeSetupController::looks() const
{
    QVariantList out;
    const ExamLook chosen = effectiveLook();
    for (const ExamLook &look : ExamLook::values()) {
        const ExamLookPalette &palette = ExamLookPalette::of(look);
        out << QVariantMap{
            {"id", look.id()},
            {"label", look.label()},
            {"description", look.description()},
            {"header", QColor::fromRgba(palette.headerBackground)},
            {"accent", QColor::fromRgba(palette.accent)},
            {"primary", QColor::fromRgba(palette.primary)},
            {"tint", QColor::fromRgba(palette.tint)},
            {"selected", look == chosen},
        };
    }
    return out;
}

QString PracticeSetupController::startText() const
{
    if (m_starting) return QStringLiteral("Preparing Exam Paper...");
    const SubjectAvailability *subject = selected();
    return QStringLiteral("Start %1 (%2)").arg(subject ? subject->subject.name : QString(), effectiveLook().label());
}

bool PracticeSetupController::startEnabled() const
{
    return !m_starting && availableCount() != 0;
}

QColor PracticeSetupController::startColor() const
{
    return QColor::fromRgba(ExamLookPalette::of(effectiveLook()).primary);
}

QString PracticeSetupController::yearLabel() const
{
    QStringList years;
    for (const db::QuestionBank &bank : selectedBanks()) {
        const QString year = QString::number(bank.year);
        if (!years.contains(year)) years << year;
    }
    std::sort(years.begin(), years.end(), std::greater<>());
    if (m_randomMix && years.size() >= 2) return QStringLiteral("Random Mix (All Years)");
    return years.join(QStringLiteral(", "));
}

// ---- choices ----

void PracticeSetupController::selectLevel(const QString &examLevelId)
{
    if (examLevelId == m_examLevelId) return;
    m_examLevelId = examLevelId;
    m_subjectId.clear();
    m_bankIds.clear();
    followSubjects();
}

void PracticeSetupController::toggleShowAllSubjects()
{
    m_showAllSubjects = !m_showAllSubjects;
    emit changed();
}

void PracticeSetupController::selectSubject(const QString &subjectId)
{
    const QList<SubjectAvailability> *list = availability();
    if (!list) return;
    for (const SubjectAvailability &entry : *list) {
        if (entry.subject.id != subjectId || !entry.hasQuestions()) continue;
        applySubject(entry);
        emit changed();
        return;
    }
}

void PracticeSetupController::chooseRandomMix()
{
    const SubjectAvailability *subject = selected();
    if (!subject) return;
    m_randomMix = true;
    m_bankIds.clear();
    for (const db::QuestionBank &bank : subject->banks) m_bankIds << bank.id;
    m_shuffle = true;
    emit changed();
}

void PracticeSetupController::toggleBank(const QString &bankId)
{
    const SubjectAvailability *subject = selected();
    if (!subject || std::none_of(subject->banks.begin(), subject->banks.end(),
                                 [&](const db::QuestionBank &b) { return b.id == bankId; }))
        return;
    if (m_randomMix) {
        m_randomMix = false;
        m_bankIds = {bankId};
    } else if (!m_bankIds.contains(bankId)) {
        m_bankIds << bankId;
    } else if (m_bankIds.size() > 1) {
        m_bankIds.removeAll(bankId);
    } else {
        return; // the last chosen year stays
    }
    emit changed();
}

void PracticeSetupController::setQuestionCount(int count)
{
    if (count < 0 || m_questionCount == count) return;
    m_questionCount = count;
    emit changed();
}

void PracticeSetupController::setShuffle(bool on)
{
    if (m_shuffle == on) return;
    m_shuffle = on;
    if (!on) m_randomMix = false;
    emit changed();
}

void PracticeSetupController::selectMode(const QString &modeId)
{
    const PracticeMode mode = PracticeMode::fromId(modeId);
    if (mode == m_mode) return;
    m_mode = mode;
    emit changed();
}

void PracticeSetupController::setInstantFeedback(bool on)
{
    if (m_instantFeedback == on) return;
    m_instantFeedback = on;
    emit changed();
}

void PracticeSetupController::selectLook(const QString &lookId)
{
    m_look = ExamLook::fromId(lookId);
    emit changed();
}

// ---- starting ----

void PracticeSetupController::start()
{
    const SubjectAvailability *subject = selected();
    if (m_starting || !subject || m_bankIds.isEmpty()) return;
    m_starting = true;
    emit changed();

    ExamSessionRequest request;
    request.mixYears = m_randomMix || m_bankIds.size() > 1;
    request.bankIds = m_bankIds;
    bool whole = false;
    const int minutes = m_durationText.trimmed().toInt(&whole);
    request.durationMinutes = whole ? minutes : subject->subject.defaultDurationMinutes;
    request.examLevelId = m_examLevelId;
    request.look = effectiveLook();
    const CurrentStudentNotifier *student = m_context->currentStudent();
    if (student->signedIn()) {
        request.studentId = student->id();
    } else {
        const QString name = m_candidateName.trimmed();
        request.guestName = name.isEmpty() ? guestCandidate : name;
    }
    request.instantFeedback = m_instantFeedback;
    request.mode = m_mode;
    request.questionCount = m_questionCount;
    request.shuffle = m_shuffle;
    request.subjectId = subject->subject.id;
    request.subjectName = subject->subject.name;
    request.yearLabel = yearLabel();

    whenDone(
        m_context->practiceRepository().createExamSession(request), this,
        [](PracticeSetupController *self, const QString &sessionId) {
            self->m_starting = false;
            emit self->changed();
            self->m_context->router()->go(QStringLiteral("/exam/%1").arg(sessionId)); // last: it closes this screen
        },
        [](PracticeSetupController *self, const QString &error) {
            self->m_starting = false;
            emit self->changed();
            self->m_context->notices()->show(QStringLiteral("Could not start session: %1").arg(error));
        });
}

void PracticeSetupController::goBack()
{
    m_context->router()->go(m_context->currentStudent()->signedIn() ? QStringLiteral("/student")
                                                                   : QStringLiteral("/"));
}

void PracticeSetupController::openAdminSetup()
{
    m_context->router()->push(QStringLiteral("/admin/gate"));
}

} // namespace orvane
