/*
 * Drives the setup of an exam paper, from picking a level to storing the session. Choices sit in
 * plain members; compute() turns them and the live catalogue into a Shown snapshot, and publish()
 * signals what differs from the previous snapshot. A change in the level list runs through
 * followLevels() and followSubjects() to settle(), which repairs the chosen subject and years
 * before publishing. A method that changes a choice must call publish() afterwards, or the view
 * keeps the old state; candidate name and duration text stand outside the snapshot and signal
 * directly.
 */
#include "practicesetupcontroller.h"

#include "app/appcontext.h"
#include "core/utils/continuation.h"
#include "features/practice/data/examlookpalette.h"

#include <QVarLengthArray>

#include <algorithm>

namespace orvane {

namespace {
const QString guestCandidate = QStringLiteral("Guest Candidate");
const QString bullet = QString::fromUtf8(" \u2022 ");
} // namespace

// Collects the services from the application context and delegates to the other constructor. The
// context must already exist, since it is dereferenced at once, and must outlive this object,
// because the subject lookup keeps a reference to it.
PracticeSetupController::PracticeSetupController(QObject *parent)
    : PracticeSetupController(
          [] {
              AppContext &app = *AppContext::instance();
              return Services{app.practiceRepository(),
                              *app.currentStudent(),
                              *app.settings(),
                              app.enabledExamLevels(),
                              [&app](const QString &level) { return app.subjectAvailability(level); },
                              *app.router(),
                              *app.notices()};
          }(),
          parent)
{
}

PracticeSetupController::PracticeSetupController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services))
{
    // A sign-in change or a new default look alters only what is derived, so publish() is enough.
    // A changed level list can remove the chosen level, so it goes through followLevels() instead.
    connect(&m_services.student, &CurrentStudentNotifier::changed, this, &PracticeSetupController::publish);
    connect(m_services.settings.appSettingProvider(settings::defaultExamLook), &db::LiveQueryBase::changed, this,
            &PracticeSetupController::publish);
    connect(m_services.levels.get(), &db::LiveQueryBase::changed, this,
            &PracticeSetupController::followLevels);
    // Picks up levels that are already loaded and publishes the first snapshot, whether or not
    // there are any.
    followLevels();
}

void PracticeSetupController::setCandidateName(const QString &text)
{
    if (m_candidateName == text) return;
    m_candidateName = text;
    emit candidateNameChanged();
}

// Also called by applySubject(), so choosing a subject replaces a duration the user typed. The
// text is kept as entered and parsed only in start().
void PracticeSetupController::setDurationText(const QString &text)
{
    if (m_durationText == text) return;
    m_durationText = text;
    emit durationTextChanged();
}

// The width reaches the view again through compute(), which derives the side-by-side layout from
// it; hence the publish() after the direct signal.
void PracticeSetupController::setStepWidth(qreal width)
{
    if (qFuzzyCompare(width, m_stepWidth)) return;
    m_stepWidth = width;
    emit stepWidthChanged();
    publish();
}

// ---- what the view shows ----

PracticeSetupController::Shown PracticeSetupController::compute() const
{
    // Built from scratch on each call and without changing any member, so no field can be left
    // over from an earlier state.
    Shown s;
    s.guest = !m_services.student.signedIn();

    const db::LiveQuery<QList<db::ExamLevel>> *levels = m_services.levels.get();
    s.levelsLoading = levels->loading();
    if (!levels->error().isEmpty()) s.levelsError = QStringLiteral("Error loading exam levels: %1").arg(levels->error());
    if (levels->value())
        for (const db::ExamLevel &level : *levels->value())
            s.levels << QVariantMap{{"id", level.id}, {"name", level.name}};
    s.examLevelId = m_examLevelId;

    // Having no provider yet counts as loading, so the view does not take the missing list for an
    // empty one.
    s.subjectsLoading = !m_subjects || m_subjects->loading();
    if (m_subjects && m_subjects->hasError())
        s.subjectsError = QStringLiteral("Error loading subjects: %1").arg(m_subjects->error());
    const QList<SubjectAvailability> *list = availability();
    if (list) {
        for (const SubjectAvailability &entry : *list) {
            // Subjects without questions are listed only on request, and even then selectSubject()
            // refuses them.
            if (!m_showAllSubjects && !entry.hasQuestions()) continue;
            s.subjects << QVariantMap{
                {"id", entry.subject.id},
                {"name", entry.subject.name},
                {"countText", entry.hasQuestions() ? QStringLiteral("%1 Qs").arg(entry.totalQuestions)
                                                   : QStringLiteral("Empty")},
                {"hasQuestions", entry.hasQuestions()},
            };
        }
    }
    s.showAllSubjects = m_showAllSubjects;
    s.subjectsToggleText = m_showAllSubjects ? QStringLiteral("Hide Empty Subjects")
                                             : QStringLiteral("Show All Curriculum Subjects");
    // Needs a loaded list, so the notice stays away during loading and errors. Showing all
    // subjects also hides it as soon as the level has any subject, even an empty one.
    s.showNoBanksNotice = list && s.subjects.isEmpty();

    const SubjectAvailability *subject = selected();
    s.hasSubject = subject != nullptr;
    s.selectedSubjectId = m_subjectId;
    s.randomMix = m_randomMix;
    // The longer label needs at least two banks; with a single bank there are no years to mix.
    s.randomMixLabel = subject && subject->banks.size() >= 2 ? QStringLiteral("Random Mix (All Years)")
                                                             : QStringLiteral("Random Mix");
    s.randomMixNote = QStringLiteral("Draws randomly and evenly across all %1 year(s) while keeping comprehension "
                                     "passages together.")
                          .arg(subject ? subject->banks.size() : 0);
    if (subject)
        for (const db::QuestionBank &bank : subject->banks)
            s.banks << QVariantMap{
                {"id", bank.id},
                {"label",
                 QStringLiteral("%1 (%2 Qs%3%4)").arg(bank.year).arg(bank.questionCount).arg(bullet, bank.classLevel)},
            };
    s.selectedBankIds = m_bankIds;
    // Sums the chosen banks only: with banks of 40 and 60 questions both chosen this is 100, and
    // the choice for value 0 reads "All (100)". With no usable subject it stays 0, which also
    // disables starting.
    for (const db::QuestionBank &bank : selectedBanks()) s.availableCount += bank.questionCount;
    for (int value : countOptions)
        s.countChoices << QVariantMap{
            {"value", value},
            {"label", value == 0 ? QStringLiteral("All (%1)").arg(s.availableCount) : QString::number(value)},
        };
    s.questionCount = m_questionCount;
    s.shuffle = m_shuffle;

    s.cardsSideBySide = m_stepWidth >= sideBySideFrom;
    for (const PracticeMode &mode : PracticeMode::values())
        s.modes << QVariantMap{
            {"id", mode.id()},
            {"label", mode.label()},
            {"description", mode.description()},
            {"icon", mode == PracticeMode::timedExam ? QStringLiteral("timer") : QStringLiteral("book")},
        };
    s.modeId = m_mode.id();
    s.timed = m_mode == PracticeMode::timedExam;
    s.instantFeedback = m_instantFeedback;

    for (const ExamLook &look : ExamLook::values()) {
        const ExamLookPalette &palette = ExamLookPalette::of(look);
        s.looks << QVariantMap{
            {"id", look.id()},
            {"label", look.label()},
            {"description", look.description()},
            {"header", QColor::fromRgba(palette.headerBackground)},
            {"accent", QColor::fromRgba(palette.accent)},
            {"primary", QColor::fromRgba(palette.primary)},
            {"tint", QColor::fromRgba(palette.tint)},
        };
    }
    // Resolved once, so the marked look, the start button's text and its colour agree within a
    // snapshot.
    const ExamLook look = effectiveLook();
    s.lookId = look.id();

    s.starting = m_starting;
    s.startText = m_starting ? QStringLiteral("Preparing Exam Paper...")
                             : QStringLiteral("Start %1 (%2)").arg(subject ? subject->subject.name : QString(),
                                                                   look.label());
    s.startEnabled = !m_starting && s.availableCount != 0;
    s.startColor = QColor::fromRgba(ExamLookPalette::of(look).primary);
    return s;
}

// Moves each differing field of a fresh snapshot into m_shown and emits the matching signals
// afterwards. A new Shown field needs its own take() line here, or the stored snapshot never
// receives it and the view is not told.
void PracticeSetupController::publish()
{
    Shown next = compute();
    // Signals wait until all fields are stored, so a slot that reads several properties sees one
    // consistent state. The 40 is inline room for the 33 fields below, not a limit; the array
    // grows if needed.
    QVarLengthArray<void (PracticeSetupController::*)(), 40> pending;
    auto take = [&](auto Shown::*field, void (PracticeSetupController::*signal)()) {
        if (m_shown.*field == next.*field) return;
        m_shown.*field = std::move(next.*field);
        pending.append(signal);
    };
    using C = PracticeSetupController;
    take(&Shown::guest, &C::guestChanged);
    take(&Shown::levelsLoading, &C::levelsLoadingChanged);
    take(&Shown::levelsError, &C::levelsErrorChanged);
    take(&Shown::levels, &C::levelsChanged);
    take(&Shown::examLevelId, &C::examLevelIdChanged);
    take(&Shown::subjectsLoading, &C::subjectsLoadingChanged);
    take(&Shown::subjectsError, &C::subjectsErrorChanged);
    take(&Shown::subjects, &C::subjectsChanged);
    take(&Shown::showAllSubjects, &C::showAllSubjectsChanged);
    take(&Shown::subjectsToggleText, &C::subjectsToggleTextChanged);
    take(&Shown::showNoBanksNotice, &C::showNoBanksNoticeChanged);
    take(&Shown::hasSubject, &C::hasSubjectChanged);
    take(&Shown::selectedSubjectId, &C::selectedSubjectIdChanged);
    take(&Shown::randomMix, &C::randomMixChanged);
    take(&Shown::randomMixLabel, &C::randomMixLabelChanged);
    take(&Shown::randomMixNote, &C::randomMixNoteChanged);
    take(&Shown::banks, &C::banksChanged);
    take(&Shown::selectedBankIds, &C::selectedBankIdsChanged);
    take(&Shown::availableCount, &C::availableCountChanged);
    take(&Shown::countChoices, &C::countChoicesChanged);
    take(&Shown::questionCount, &C::questionCountChanged);
    take(&Shown::shuffle, &C::shuffleChanged);
    take(&Shown::cardsSideBySide, &C::cardsSideBySideChanged);
    take(&Shown::modes, &C::modesChanged);
    take(&Shown::modeId, &C::modeIdChanged);
    take(&Shown::timed, &C::timedChanged);
    take(&Shown::instantFeedback, &C::instantFeedbackChanged);
    take(&Shown::looks, &C::looksChanged);
    take(&Shown::lookId, &C::lookIdChanged);
    take(&Shown::starting, &C::startingChanged);
    take(&Shown::startText, &C::startTextChanged);
    take(&Shown::startEnabled, &C::startEnabledChanged);
    take(&Shown::startColor, &C::startColorChanged);
    for (auto signal : pending) emit(this->*signal)();
}

// ---- the catalogue ----

void PracticeSetupController::followLevels()
{
    const auto &levels = m_services.levels->value();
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

// Switches to the provider of the chosen level, then settles and publishes even if the provider is
// unchanged, because callers rely on this for their own changes to show.
void PracticeSetupController::followSubjects()
{
    std::shared_ptr<SubjectAvailabilityProvider> provider = m_services.subjectsOf(m_examLevelId);
    // Connecting again to the same provider would run the handler twice per change, so only a
    // different one is wired up. The old one is shared and may live on elsewhere; without the
    // disconnect its changes would still arrive here.
    if (provider != m_subjects) {
        if (m_subjects) disconnect(m_subjects.get(), nullptr, this, nullptr);
        m_subjects = provider;
        connect(provider.get(), &SubjectAvailabilityProvider::changed, this, [this] {
            // Settling comes first, so the published snapshot never shows a choice that the new
            // catalogue has dropped.
            settle();
            publish();
        });
    }
    settle();
    publish();
}

// The pointer leads into the provider's own value, so it must not be kept past a change of
// catalogue or level. Null means loading, failed or not yet attached.
const QList<SubjectAvailability> *PracticeSetupController::availability() const
{
    if (!m_subjects || !m_subjects->value()) return nullptr;
    return &*m_subjects->value();
}

// Finds the chosen subject by id on each call instead of storing a pointer that a recomputed list
// would invalidate. A subject that has lost its questions counts as not selected, even though its
// id is still held.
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
    // While the catalogue is loading or in error the choices are left as they are, so they survive
    // until a list arrives.
    if (!list) return;
    const SubjectAvailability *current = selected();
    // Also reached when the chosen subject vanished or ran out of questions. If no subject has
    // any, the old id stays, but selected() keeps answering null for it.
    if (!current) {
        const auto first = std::find_if(list->begin(), list->end(),
                                        [](const SubjectAvailability &a) { return a.hasQuestions(); });
        if (first != list->end()) applySubject(*first);
        return;
    }
    // With years A and B chosen and B archived, A remains. If A alone was chosen and is archived,
    // nothing is kept and all remaining years are chosen. A newly added year joins by itself only
    // under random mix or in that fallback.
    QStringList all;
    for (const db::QuestionBank &bank : current->banks) all << bank.id;
    QStringList kept;
    for (const QString &id : std::as_const(m_bankIds))
        if (all.contains(id)) kept << id;
    // Random mix always means every year; and at least one year always stays chosen.
    m_bankIds = m_randomMix || kept.isEmpty() ? all : kept;
}

// Starts a subject with all its years chosen and random mix off; shuffle and question count carry
// over. It does not publish, so the caller must.
void PracticeSetupController::applySubject(const SubjectAvailability &availability)
{
    m_subjectId = availability.subject.id;
    m_randomMix = false;
    m_bankIds.clear();
    for (const db::QuestionBank &bank : availability.banks) m_bankIds << bank.id;
    // Banks come newest year first, so the suggested duration is that of the newest paper; the
    // subject's default serves only when there are no banks.
    setDurationText(QString::number(availability.banks.isEmpty() ? availability.subject.defaultDurationMinutes
                                                                 : availability.banks.first().durationMinutes));
}

// ---- the paper ----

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

// The user's own pick wins, then the stored default, then the built-in one. The setting is an
// optional inside an optional, and both layers must be filled before its id can be read.
ExamLook PracticeSetupController::effectiveLook() const
{
    if (m_look) return *m_look;
    const auto &setting = m_services.settings.appSettingProvider(settings::defaultExamLook)->value();
    return setting && *setting ? ExamLook::fromId(**setting) : ExamLook(ExamLook::waec);
}

// Names the years for the stored session. Banks from 2019, 2021 and 2021 give "2021, 2019":
// repeats are dropped and the newest comes first.
QString PracticeSetupController::yearLabel() const
{
    QStringList years;
    for (const db::QuestionBank &bank : selectedBanks()) {
        const QString year = QString::number(bank.year);
        if (!years.contains(year)) years << year;
    }
    // This sorts text, which matches numeric order as long as the years have the same number of
    // digits.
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
    publish();
}

// Unknown ids and subjects without questions are ignored. Picking the current subject again still
// resets its years, random mix and duration.
void PracticeSetupController::selectSubject(const QString &subjectId)
{
    const QList<SubjectAvailability> *list = availability();
    if (!list) return;
    for (const SubjectAvailability &entry : *list) {
        if (entry.subject.id != subjectId || !entry.hasQuestions()) continue;
        applySubject(entry);
        publish();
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
    // Random mix implies shuffle, since an unshuffled paper is just the first questions in order.
    // setShuffle() keeps the other half of this rule by ending the mix when shuffle goes off.
    m_shuffle = true;
    publish();
}

// Under random mix, a tap on B narrows A, B and C to B alone. After that, tapping A adds it and
// tapping A again removes it, while tapping B as the only year left does nothing. Ids outside the
// chosen subject are ignored.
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
    publish();
}

// Zero stands for all questions. A count above what is available is kept, and the draw then uses
// every question.
void PracticeSetupController::setQuestionCount(int count)
{
    if (count < 0 || m_questionCount == count) return;
    m_questionCount = count;
    publish();
}

void PracticeSetupController::setShuffle(bool on)
{
    if (m_shuffle == on) return;
    m_shuffle = on;
    // The years stay as chosen, so after leaving random mix all of them remain selected and the
    // paper can still span several.
    if (!on) m_randomMix = false;
    publish();
}

void PracticeSetupController::selectMode(const QString &modeId)
{
    const PracticeMode mode = PracticeMode::fromId(modeId);
    if (mode == m_mode) return;
    m_mode = mode;
    publish();
}

void PracticeSetupController::setInstantFeedback(bool on)
{
    if (m_instantFeedback == on) return;
    m_instantFeedback = on;
    publish();
}

// Stores the pick even if that look is already showing, because from then on it overrides later
// changes to the default setting. publish() signals nothing when the visible result is the same.
void PracticeSetupController::selectLook(const QString &lookId)
{
    m_look = ExamLook::fromId(lookId);
    publish();
}

// ---- starting ----

void PracticeSetupController::start()
{
    const SubjectAvailability *subject = selected();
    // The running flag keeps a second click from creating another session while the first is being
    // stored.
    if (m_starting || !subject || m_bankIds.isEmpty()) return;
    m_starting = true;
    publish();

    ExamSessionRequest request;
    // Several years picked by hand are mixed just like random mix; only a single year outside
    // random mix is not.
    request.mixYears = m_randomMix || m_bankIds.size() > 1;
    request.bankIds = m_bankIds;
    bool whole = false;
    // Surrounding spaces are allowed, so " 45 " gives 45; text such as "45 min" does not parse and
    // falls back to the subject's default duration.
    const int minutes = m_durationText.trimmed().toInt(&whole);
    request.durationMinutes = whole ? minutes : subject->subject.defaultDurationMinutes;
    request.examLevelId = m_examLevelId;
    request.look = effectiveLook();
    const CurrentStudentNotifier *student = &m_services.student;
    // A signed-in student is recorded by id and the typed name is ignored; a guest has only the
    // name, with a fixed one standing in for blank input.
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

    // Storing runs asynchronously, and both outcomes clear the running flag and publish, so the
    // start button does not stay blocked. After a failure the choices are untouched and the user
    // can try again.
    whenDone(
        m_services.repository.createExamSession(request), this,
        [](PracticeSetupController *self, const QString &sessionId) {
            self->m_starting = false;
            self->publish();
            self->m_services.router.go(QStringLiteral("/exam/%1").arg(sessionId)); // last: it closes this screen
        },
        [](PracticeSetupController *self, const QString &error) {
            self->m_starting = false;
            self->publish();
            self->m_services.notices.show(QStringLiteral("Could not start session: %1").arg(error));
        });
}

// The destination follows the sign-in state at the moment of the call, not the one when setup
// began.
void PracticeSetupController::goBack()
{
    m_services.router.go(m_services.student.signedIn() ? QStringLiteral("/student")
                                                                   : QStringLiteral("/"));
}

void PracticeSetupController::openAdminSetup()
{
    m_services.router.push(QStringLiteral("/admin/gate"));
}

} // namespace orvane
