/*
 * Backs a tab that lists question banks and lets the user preview, export, archive, delete or
 * restore one. List rows come from a live query bound to a model; an action looks its bank up by
 * id in that query's current value, starts an asynchronous repository call, and the callback
 * stores the result or shows a notice. The preview and the confirmation share one signal,
 * dialogsChanged, sent after their fields are set. Two sequences matter: confirm() acts only on
 * what requestDelete() left pending, and exportInspected() works only while a preview is open.
 */
#include "bankstabcontroller.h"

#include "app/appcontext.h"
#include "core/database/usererror.h"
#include "core/platform/localfiles.h"
#include "core/utils/bankfiles.h"
#include "core/utils/continuation.h"
#include "features/admin/data/adminrepository.h"


namespace orvane {

namespace {

// The app context and its notices are dereferenced unchecked, so both must exist before a
// controller is built with the parent-only constructor.
BanksTabController::Services appServices()
{
    AppContext &app = *AppContext::instance();
    return {app.adminRepository(), app.questionBanks(), *app.notices()};
}

QString nameAndYear(const BankSummary &s)
{
    return QStringLiteral("%1 %2").arg(s.subjectName).arg(s.bank.year);
}

// An absent value, an empty one and one of spaces only all count as no text.
bool hasText(const std::optional<QString> &value)
{
    return value && !value->trimmed().isEmpty();
}

} // namespace

BanksTabController::BanksTabController(QObject *parent) : BanksTabController(appServices(), parent) {}

// The initialisers read m_services, not the moved-from parameter. This relies on m_services being
// declared before m_banks and m_export, since members are initialised in declaration order.
BanksTabController::BanksTabController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_banks(new LiveListModel({"bankId", "badge", "title", "subtitle", "archived"}, this)),
      m_export(m_services.notices, [] { return true; }) // the flow goes with the tab
{
    connect(&m_export, &ExportFlow::runningChanged, this, &BanksTabController::exportingChanged);
    connect(&m_export, &ExportFlow::pathRequested, this, [this](const QString &title, const QString &fileName) {
        // The suffix stored by exportInspected() is turned back into a format to name it in the
        // file filter; JSON stands in when the suffix does not parse.
        const auto format = BankFiles::parseFormat(m_exportSuffix).value_or(BankFormat::Json);
        emit saveDialogRequested(title, fileName,
                                 QStringLiteral("%1 question banks (*.%2)").arg(BankFiles::formatName(format), m_exportSuffix),
                                 m_exportSuffix);
    });
    // loading, errorText and empty all derive from these three model properties, so one shared
    // signal makes the view read them again together.
    for (auto signal : {&LiveListModel::loadingChanged, &LiveListModel::errorChanged, &LiveListModel::countChanged})
        connect(m_banks, signal, this, &BanksTabController::changed);
    bindLiveList(m_banks, m_services.banks.get(), &BanksTabController::row);
}

bool BanksTabController::loading() const
{
    return m_banks->loading();
}

QString BanksTabController::errorText() const
{
    const QString error = m_banks->error();
    // The prefix is added only to a real error. empty() tests this text for emptiness, so an
    // unconditional prefix would make the list look failed at all times.
    return error.isEmpty() ? QString() : QStringLiteral("Error loading banks: %1").arg(error);
}

bool BanksTabController::empty() const
{
    // A list still loading or one that failed also has no rows; neither may be presented as having
    // no banks.
    return !loading() && errorText().isEmpty() && m_banks->count() == 0;
}

QString BanksTabController::yearBadge(int year)
{
    const QString digits = QString::number(year);
    // Works on the digits, not the number, so a leading zero survives: 2009 gives "09", where a
    // remainder by 100 would give 9. A year of two digits such as 99 stays "99".
    return digits.size() < 3 ? digits : digits.mid(2);
}

LiveListModel::Row BanksTabController::row(const BankSummary &s)
{
    const db::QuestionBank &b = s.bank;
    // The first id is the row's key. The values after it must keep the order of the field names
    // given to m_banks in the constructor: bankId, badge, title, subtitle, archived.
    return {b.id,
            {b.id, yearBadge(b.year), QString::fromUtf8("%1 \u2014 %2").arg(s.subjectName).arg(b.year),
             QString::fromUtf8("%1 \u2022 %2 \u2022 %3 questions \u2022 %4 min \u2022 File: %5")
                 .arg(s.examLevelShortName, b.classLevel)
                 .arg(b.questionCount)
                 .arg(b.durationMinutes)
                 .arg(b.sourceFileName),
             b.isArchived}};
}

// Returns a copy, so a callback can hold the bank after the live list has changed. Gives nothing
// when the query has no value yet or the id is not listed.
std::optional<BankSummary> BanksTabController::find(const QString &bankId) const
{
    const auto &value = m_services.banks->value();
    if (value)
        for (const BankSummary &s : *value)
            if (s.bank.id == bankId) return s;
    return std::nullopt;
}

void BanksTabController::notify(const QString &text)
{
    m_services.notices.show(text);
}

void BanksTabController::inspect(const QString &bankId)
{
    const auto summary = find(bankId);
    if (!summary) return;
    // The callbacks carry their own copy of the summary, so the title and any failure notice name
    // the bank as it was when the preview was asked for.
    whenDone(
        m_services.repository.getQuestionsForBank(bankId), this,
        [s = *summary](BanksTabController *self, const QList<db::Question> &questions) {
            QVariantList items;
            for (qsizetype i = 0; i < questions.size(); ++i) {
                const db::Question &q = questions[i];
                QString answerLine = QStringLiteral("Answer: %1").arg(q.correctOption);
                // A blank topic adds nothing; otherwise the line reads like "Answer: B • Topic:
                // Algebra".
                if (hasText(q.topic)) answerLine += QString::fromUtf8(" \u2022 Topic: %1").arg(*q.topic);
                items.append(QVariantMap{
                    {QStringLiteral("heading"), QStringLiteral("Q%1. %2").arg(i + 1).arg(q.questionText)},
                    {QStringLiteral("answer"), answerLine},
                    {QStringLiteral("explanation"), hasText(q.explanation) ? *q.explanation : QString()},
                });
            }
            // The count shown is that of the questions just read, not the questionCount held in
            // the summary.
            self->m_inspectTitle = QStringLiteral("%1 (%2 Qs)").arg(nameAndYear(s)).arg(questions.size());
            self->m_inspectBankId = s.bank.id;
            self->m_inspectQuestions = items;
            self->m_inspectOpen = true;
            // Sent last, because the view reads title, id, questions and open state on this one
            // signal.
            emit self->dialogsChanged();
        },
        [s = *summary](BanksTabController *self, const QString &error) {
            self->notify(QStringLiteral("Could not read the questions of \"%1\": %2").arg(nameAndYear(s), error));
        });
}

void BanksTabController::refreshInspect()
{
    // Goes through the same lookup as a first opening, so if the bank has left the list the
    // preview keeps the questions it has.
    if (m_inspectOpen) inspect(m_inspectBankId);
}

void BanksTabController::closeInspect()
{
    if (!m_inspectOpen) return;
    // The bank id is kept, but inspectBankId() answers with an empty string while the preview is
    // closed.
    m_inspectOpen = false;
    m_inspectQuestions.clear();
    emit dialogsChanged();
}

QString BanksTabController::confirmTitle() const
{
    return confirmArchives() ? QStringLiteral("Archive Question Bank?") : QStringLiteral("Delete Question Bank?");
}

QString BanksTabController::confirmText() const
{
    // The view can read this property while no confirmation is open, and the lines below
    // dereference m_pending.
    if (!m_pending) return {};
    if (confirmArchives())
        return QStringLiteral("\"%1\" is used by %2 recorded exam session(s). Archiving hides it from new practice "
                              "setups while preserving past student results and review explanations.")
            .arg(nameAndYear(*m_pending))
            .arg(m_pendingSessions);
    return QStringLiteral("Permanently remove \"%1\" (%2 questions)?")
        .arg(nameAndYear(*m_pending))
        .arg(m_pending->bank.questionCount);
}

QString BanksTabController::confirmButton() const
{
    return confirmArchives() ? QStringLiteral("Archive") : QStringLiteral("Delete");
}

void BanksTabController::requestDelete(const QString &bankId)
{
    const auto summary = find(bankId);
    if (!summary || summary->bank.isArchived) return;
    // The dialog opens only once the count is known, because the count picks its wording: 3
    // sessions offer Archive, 0 offers Delete.
    whenDone(
        m_services.repository.countSessionsReferencingBank(bankId), this,
        [s = *summary](BanksTabController *self, int sessions) {
            // confirmOpen follows m_pending and confirmArchives follows this count, so both are
            // set before the signal.
            self->m_pendingSessions = sessions;
            self->m_pending = s;
            emit self->dialogsChanged();
        },
        [s = *summary](BanksTabController *self, const QString &error) {
            self->notify(QStringLiteral("Could not check whether \"%1\" is in use: %2").arg(nameAndYear(s), error));
        });
}

void BanksTabController::cancelConfirm()
{
    if (!m_pending) return;
    // The session count is left as it is; the next request overwrites it before a dialog opens
    // again.
    m_pending.reset();
    emit dialogsChanged();
}

void BanksTabController::confirm()
{
    if (!m_pending) return;
    // Copied before the reset destroys it, since both callbacks need the name. Clearing m_pending
    // ahead of the call also makes a second confirm() return at the check above.
    const BankSummary s = *m_pending;
    m_pending.reset();
    emit dialogsChanged();
    // The repository applies the archive-or-delete rule again, so a session started since
    // the dialog opened still protects the bank.
    whenDone(
        m_services.repository.deleteOrArchiveQuestionBank(s.bank.id), this,
        [s](BanksTabController *self, bool deleted) {
            // The notice follows what the repository reports it did, which can differ from what
            // the dialog offered.
            self->notify(deleted ? QStringLiteral("Deleted \"%1\".").arg(nameAndYear(s))
                                 : QStringLiteral("Archived \"%1\" to protect existing exam results.")
                                       .arg(nameAndYear(s)));
        },
        [s](BanksTabController *self, const QString &error) {
            self->notify(QStringLiteral("Could not remove \"%1\": %2").arg(nameAndYear(s), error));
        });
}

void BanksTabController::restore(const QString &bankId)
{
    const auto summary = find(bankId);
    if (!summary) return;
    whenDone(
        m_services.repository.restoreQuestionBank(bankId), this,
        [s = *summary](BanksTabController *self) { self->notify(QStringLiteral("Restored \"%1\".").arg(nameAndYear(s))); },
        [s = *summary](BanksTabController *self, const QString &error) {
            self->notify(QStringLiteral("Could not restore \"%1\": %2").arg(nameAndYear(s), error));
        });
}

QUrl BanksTabController::documentsFolder()
{
    return documentsFolderUrl();
}

QVariantList BanksTabController::exportChoices()
{
    // The format words are the ones exportInspected() hands to BankFiles::parseFormat, so the two
    // must stay in step.
    const auto choice = [](const char *format, const char *label) {
        return QVariantMap{{QStringLiteral("format"), QLatin1String(format)}, {QStringLiteral("label"), QLatin1String(label)}};
    };
    return {choice("json", "JSON (.json)"), choice("txt", "Plain Text (.txt)"), choice("csv", "Spreadsheet (.csv)")};
}

void BanksTabController::exportInspected(const QString &formatWord)
{
    const auto summary = find(m_inspectBankId);
    const auto format = BankFiles::parseFormat(formatWord);
    // The running check comes before m_exportSuffix is written, so a second request cannot change
    // the suffix of an export under way.
    if (!m_inspectOpen || !summary || !format || m_export.running()) return;
    JsonBankParseResult named; // enough of the bank to name its file
    named.subjectName = summary->subjectName;
    named.year = summary->bank.year;
    named.classLevel = summary->bank.classLevel;
    // Stored before start(), because the pathRequested handler reads it to build the file filter.
    m_exportSuffix = BankFiles::extension(*format);
    // The work captures the repository and a copied id instead of the controller, so reading the
    // bank does not touch the tab's members.
    AdminRepository *repository = &m_services.repository;
    const QString bankId = summary->bank.id;
    m_export.start(
        [repository, bankId, format = *format] {
            // Written and read back off the interface thread: a bank may hold 2,000 questions.
            return repository->readBankContent(bankId).then(QtFuture::Launch::Async, [format](const JsonBankParseResult &bank) {
                BankFiles::Export out = BankFiles::exportBank(bank, format);
                // A format that cannot carry the bank reports it in problem. Throwing inside the
                // continuation turns that into a failed future, so no bytes are handed on to be
                // saved.
                if (!out.problem.isEmpty()) throw UserError(out.problem);
                return out.bytes;
            });
        },
        {QStringLiteral("Export Question Bank"), BankFiles::exportFileName(named, *format),
         [n = summary->bank.questionCount](const QString &path) {
             return QStringLiteral("Exported %1 questions to %2").arg(n).arg(path);
         },
         QStringLiteral("Could not export the question bank: %1")});
}

} // namespace orvane
