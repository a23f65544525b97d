/*
 * Loads one bank's answer statistics, turns them into display rows, exports them as CSV and lets
 * an administrator change a question's answer key. Opening a bank starts an asynchronous load; its
 * result is kept whole, and the rows are rebuilt from it whenever the order changes. A generation
 * counter, raised by loading and closing, discards answers that arrive too late. The key change
 * runs beside this with its own state: request a question, choose a letter, then confirm or
 * cancel. A successful change reloads the statistics if the same bank is still open.
 */
#include "itemanalysiscontroller.h"

#include "app/appcontext.h"
#include "core/platform/localfiles.h"
#include "core/platform/notices.h"
#include "core/utils/continuation.h"
#include "features/admin/data/adminrepository.h"
#include "features/review/data/reviewreportprovider.h"

#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent>

#include <algorithm>

namespace orvane {

namespace {

// Collects the dependencies for the default constructor. The application context must already
// exist, because its instance is dereferenced without a check.
ItemAnalysisController::Services appServices()
{
    AppContext &app = *AppContext::instance();
    return {app.adminRepository(), *app.notices(), [] {
                // The context is looked up again when the callback runs, since a key change can
                // finish after the context has gone; the invalidation is then skipped.
                if (AppContext *context = AppContext::instance()) context->reviewReportProvider().invalidateAll();
            }};
}

// Two decimals, so 0.666 becomes "0.67"; an absent value becomes a dash, which keeps it distinct
// from a real 0.00.
QString figure(const std::optional<double> &value)
{
    return value ? QString::number(*value, 'f', 2) : QString::fromUtf8("\u2013");
}

// Where a flag sorts when flagged questions come first.
int flagRank(const QStringList &flags)
{
    static const QStringList order{QStringLiteral("likely_wrong_key"), QStringLiteral("negative_discrimination"),
                                   QStringLiteral("too_hard"), QStringLiteral("too_easy")};
    // Starts one past the last known flag, so a question without flags ranks 4 and sorts last.
    // With several flags the most serious counts: too_easy (3) and too_hard (2) together give 2.
    int best = int(order.size());
    for (const QString &f : flags) best = std::min(best, int(order.indexOf(f)));
    return best;
}

} // namespace

ItemAnalysisController::ItemAnalysisController(QObject *parent) : ItemAnalysisController(appServices(), parent) {}

// The role names here and the values built in row() are matched by position, so adding or moving a
// role means changing both lists alike.
ItemAnalysisController::ItemAnalysisController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_rows(new LiveListModel({"questionId", "number", "heading", "stem", "count", "facility", "facilityText",
                                "discrimination", "discriminationText", "hasDiscrimination", "segments", "keyText",
                                "flags"},
                               this)),
      m_export(m_services.notices, [this] { return m_open; })
{
    connect(&m_export, &ExportFlow::runningChanged, this, &ItemAnalysisController::exportingChanged);
    connect(&m_export, &ExportFlow::pathRequested, this, &ItemAnalysisController::saveDialogRequested);
}

QString ItemAnalysisController::message() const
{
    // An error goes before the no-papers message, because a failed reload leaves the earlier
    // statistics in place.
    if (!m_error.isEmpty()) return QStringLiteral("Could not read the item statistics: %1").arg(m_error);
    if (m_statistics && m_statistics->sessions == 0)
        return QStringLiteral("No completed paper has used this bank yet, so there is nothing to analyse.");
    return {};
}

QString ItemAnalysisController::summary() const
{
    if (!m_statistics || m_statistics->sessions == 0) return {};
    const itemstats::BankStatistics &s = *m_statistics;
    return QString::fromUtf8("%1 completed paper(s) \u2022 Mean %2% \u2022 SD %3% \u2022 KR-20 %4")
        .arg(s.sessions)
        .arg(QString::number(s.meanPercent.value_or(0), 'f', 1), QString::number(s.sdPercent.value_or(0), 'f', 1),
             figure(s.kr20));
}

void ItemAnalysisController::setFlagsFirst(bool flagsFirst)
{
    // Reordering works on the statistics already held, with no new read from the repository; an
    // unchanged setting signals nothing.
    if (flagsFirst == m_flagsFirst) return;
    m_flagsFirst = flagsFirst;
    applyOrder();
    emit changed();
}

QUrl ItemAnalysisController::documentsFolder()
{
    return documentsFolderUrl();
}

QString ItemAnalysisController::flagText(const QString &flag)
{
    if (flag == QLatin1String("likely_wrong_key")) return QStringLiteral("Likely wrong key");
    if (flag == QLatin1String("negative_discrimination")) return QStringLiteral("Negative discrimination");
    if (flag == QLatin1String("too_easy")) return QStringLiteral("Too easy");
    if (flag == QLatin1String("too_hard")) return QStringLiteral("Too hard");
    return flag;
}

// Flags that cast doubt on the key or the question get "error", too_hard gets "amber", and
// everything else, including a flag not named here, falls through to "blue".
QString ItemAnalysisController::flagTone(const QString &flag)
{
    if (flag == QLatin1String("likely_wrong_key") || flag == QLatin1String("negative_discrimination"))
        return QStringLiteral("error");
    return flag == QLatin1String("too_hard") ? QStringLiteral("amber") : QStringLiteral("blue");
}

// Builds one row, identified by the question id, from the statistics of one question. Missing
// numbers are passed as 0 for drawing, so the view needs the text fields or hasDiscrimination to
// tell "no value" from a true zero.
LiveListModel::Row ItemAnalysisController::row(const itemstats::QuestionStatistics &q)
{
    QVariantList segments;
    // The letter "none" is displayed as "-", but the key comparison uses the original letter.
    for (const itemstats::OptionStatistics &o : q.options)
        segments.append(QVariantMap{{QStringLiteral("letter"), o.letter == QLatin1String("none") ? QStringLiteral("-") : o.letter},
                                    {QStringLiteral("share"), o.share.value_or(0)},
                                    {QStringLiteral("isKey"), o.letter == q.item.key}});
    QVariantList flags;
    for (const QString &f : q.flags)
        flags.append(QVariantMap{{QStringLiteral("text"), flagText(f)}, {QStringLiteral("tone"), flagTone(f)}});
    // One line of the stem: the row elides it.
    const QString stem = q.item.stem.simplified();
    return {q.item.questionId,
            {q.item.questionId, q.item.number, QStringLiteral("Q%1").arg(q.item.number), stem,
             QStringLiteral("n = %1").arg(q.n), q.facility.value_or(0), figure(q.facility), q.discrimination.value_or(0),
             figure(q.discrimination), q.discrimination.has_value(), segments, QStringLiteral("Key %1").arg(q.item.key),
             flags}};
}

QString ItemAnalysisController::title() const
{
    return m_statistics ? QStringLiteral("Item Analysis: %1").arg(m_statistics->title) : QStringLiteral("Item Analysis");
}

void ItemAnalysisController::openFor(const QString &bankId)
{
    m_bankId = bankId;
    m_open = true;
    // The previous bank's statistics and rows go before load() signals, so they are not shown
    // under the new bank while its read is pending.
    m_statistics.reset();
    m_rows->setRows({});
    load();
}

void ItemAnalysisController::close()
{
    if (!m_open) return;
    m_open = false;
    // Makes the answer of a load still in flight stale. Since that answer will then be ignored,
    // the loading flag has to be cleared here.
    ++m_generation;
    m_loading = false;
    emit changed();
}

// Reads the statistics of m_bankId. Those already held stay until the new ones arrive, so a reload
// after a key change does not empty the list.
void ItemAnalysisController::load()
{
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.clear();
    emit changed();
    whenDone(
        m_services.repository.getItemStatistics(m_bankId), this,
        [generation](ItemAnalysisController *self, itemstats::BankStatistics statistics) {
            // Only the latest load may write its result. If bank A's load took generation 5 and
            // bank B's took 6, A's late answer finds 5 != 6 and is dropped; the failure branch
            // follows the same rule.
            if (generation != self->m_generation) return;
            self->m_loading = false;
            self->m_statistics = std::move(statistics);
            self->applyOrder();
            emit self->changed();
        },
        [generation](ItemAnalysisController *self, const QString &error) {
            if (generation != self->m_generation) return;
            self->m_loading = false;
            self->m_error = error;
            emit self->changed();
        });
}

void ItemAnalysisController::applyOrder()
{
    // With no completed papers the list stays empty and message() explains why.
    if (!m_statistics || m_statistics->sessions == 0) {
        m_rows->setRows({});
        return;
    }
    // Pointers avoid copying each question for the sort. They point into m_statistics, so they
    // must not outlive this call or a replacement of the statistics.
    QList<const itemstats::QuestionStatistics *> ordered;
    for (const auto &q : m_statistics->questions) ordered.append(&q);
    // The stable sort keeps questions of equal rank in the order the statistics list them, which
    // is also the order used when flags do not come first.
    if (m_flagsFirst)
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto *a, const auto *b) { return flagRank(a->flags) < flagRank(b->flags); });
    QList<LiveListModel::Row> rows;
    rows.reserve(ordered.size());
    for (const auto *q : ordered) rows.append(row(*q));
    m_rows->setRows(std::move(rows));
}

QString ItemAnalysisController::keyDialogTitle() const
{
    return m_key ? QString::fromUtf8("Change Answer Key \u2014 Q%1").arg(m_key->number) : QString();
}

QString ItemAnalysisController::keyDialogText() const
{
    if (!m_key) return {};
    // Both values go into a single arg() call, so a stem that itself contains "%2" is not mistaken
    // for the place of the key.
    return QStringLiteral("%1\nThe key is %2. Choose the letter that is right:").arg(m_key->stem.simplified(), m_key->key);
}

QStringList ItemAnalysisController::keyChoices() const
{
    if (!m_key) return {};
    QStringList letters = m_key->letters;
    // The current key is left out, so whatever is chosen from this list is a real change.
    letters.removeAll(m_key->key);
    return letters;
}

QString ItemAnalysisController::keyConfirmText() const
{
    if (!m_key) return {};
    if (m_key->papers == 0) return QStringLiteral("No completed paper holds this question; nothing will be re-scored.");
    return QStringLiteral("%1 completed paper(s) holding this question will be re-scored with the new key.")
        .arg(m_key->papers);
}

void ItemAnalysisController::requestKeyChange(const QString &bankId, int number)
{
    // One key dialog at a time: a request is ignored while a question is held or a change is being
    // written.
    if (m_key || m_keyBusy) return;
    whenDone(
        m_services.repository.getAnswerKey(bankId, number), this,
        [bankId](ItemAnalysisController *self, const AdminRepository::AnswerKey &key) {
            // Two requests can both pass the first check before either is answered. The first
            // answer opens the dialog and the later one must not replace it.
            if (self->m_key) return;
            self->m_key = PendingKey{bankId, key.number, key.stem, key.key, key.letters, key.completedPapers};
            self->m_chosen.clear();
            emit self->keyDialogChanged();
        },
        [](ItemAnalysisController *self, const QString &error) {
            self->m_services.notices.show(QStringLiteral("Could not read the question: %1").arg(error));
        });
}

void ItemAnalysisController::chooseLetter(const QString &letter)
{
    // Accepts just the letters on offer, which also rules out the current key. While a change is
    // being written the choice is frozen.
    if (!m_key || m_keyBusy || !keyChoices().contains(letter) || letter == m_chosen) return;
    m_chosen = letter;
    emit keyDialogChanged();
}

void ItemAnalysisController::cancelKeyChange()
{
    // Once confirmed, the change can no longer be cancelled here; its completion closes the
    // dialog.
    if (!m_key || m_keyBusy) return;
    m_key.reset();
    m_chosen.clear();
    emit keyDialogChanged();
}

// Writes the chosen key. The busy flag is set before the call, blocking a second confirmation, and
// is cleared on success and failure alike.
void ItemAnalysisController::confirmKeyChange()
{
    if (!m_key || m_keyBusy || m_chosen.isEmpty()) return;
    m_keyBusy = true;
    emit keyDialogChanged();
    // A copy, because closeDialog empties m_key while the completion still needs the bank and
    // question number.
    const PendingKey key = *m_key;
    // A committed change is told, and kept reports dropped, even when the console has been
    // left meanwhile; only the dialog's own state needs this controller.
    Notices &notices = m_services.notices;
    const std::function<void()> keyChanged = m_services.keyChanged;
    const QPointer<ItemAnalysisController> self(this);
    const auto closeDialog = [self] {
        if (!self) return;
        self->m_keyBusy = false;
        self->m_key.reset();
        self->m_chosen.clear();
        emit self->keyDialogChanged();
    };
    whenDoneAnyway(
        m_services.repository.changeAnswerKey(key.bankId, key.number, m_chosen),
        [key, &notices, keyChanged, self, closeDialog](int rescored) {
            // Cached reports are dropped first, before the signals below can lead anyone to read
            // them again.
            if (keyChanged) keyChanged();
            closeDialog();
            notices.show(QStringLiteral("Answer key changed; %1 paper(s) re-scored.").arg(rescored));
            if (!self) return;
            // The administrator may have closed the analysis or opened another bank meanwhile;
            // then there is nothing here to refresh.
            if (self->m_open && self->m_bankId == key.bankId) self->load();
            emit self->answerKeyChanged(key.bankId, key.number);
        },
        [&notices, closeDialog](const QString &error) {
            closeDialog();
            notices.show(QStringLiteral("The answer key was not changed: %1").arg(error));
        });
}

void ItemAnalysisController::exportCsv()
{
    if (!m_open || !m_statistics || m_statistics->sessions == 0 || m_export.running()) return;
    // The export works on its own copy, since a reload may replace m_statistics while the CSV is
    // built on another thread.
    const itemstats::BankStatistics statistics = *m_statistics;
    QString name = statistics.title.toLower();
    // Each run of characters other than a-z and 0-9 becomes one underscore: "Biology Paper 1"
    // yields "biology_paper_1_item_analysis.csv". Accented letters are replaced too.
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
    m_export.start([statistics] { return QtConcurrent::run([statistics] { return itemstats::toCsv(statistics); }); },
                   {QStringLiteral("Export Item Analysis"), name + QStringLiteral("_item_analysis.csv"),
                    [n = statistics.questions.size()](const QString &path) {
                        return QStringLiteral("Exported the analysis of %1 questions to %2").arg(n).arg(path);
                    },
                    QStringLiteral("Could not export the item analysis: %1")});
}

} // namespace orvane
