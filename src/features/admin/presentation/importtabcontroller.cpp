#include "importtabcontroller.h"

#include "app/appcontext.h"
#include "core/database/usererror.h"
#include "core/platform/filedropservice.h"
#include "core/platform/localfiles.h"
#include "core/utils/continuation.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>


namespace orvane {

namespace {

const QStringList allClassLevels = {QStringLiteral("JSS 1"), QStringLiteral("JSS 2"), QStringLiteral("JSS 3"),
                                    QStringLiteral("SSS 1"), QStringLiteral("SSS 2"), QStringLiteral("SSS 3")};

QString baseName(const QString &path)
{
    return path.mid(path.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1);
}

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

ImportTabController::ImportTabController(QObject *parent)
    : ImportTabController(AppContext::instance(), parent)
{
}

ImportTabController::ImportTabController(AppContext *context, QObject *parent)
    : QObject(parent), m_context(context)
{
    connect(m_context->examLevelsStreamProvider(), &db::LiveQueryBase::changed, this, &ImportTabController::changed);
    connect(m_context->allSubjectsStreamProvider(), &db::LiveQueryBase::changed, this, &ImportTabController::changed);
    // Listening lasts as long as the tab: drops while it is away are not processed.
    FileDropService *drops = FileDropService::instance();
    connect(drops, &FileDropService::dragStateChanged, this, [this](bool dragging) {
        if (dragging == m_dragging) return;
        m_dragging = dragging;
        emit draggingChanged();
    });
    connect(drops, &FileDropService::filesDropped, this, &ImportTabController::stageDroppedPaths);
}

const StagedJsonFile *ImportTabController::selected() const
{
    return m_selectedIndex >= 0 && m_selectedIndex < m_staged.size() ? &m_staged[m_selectedIndex] : nullptr;
}

StagedJsonFile *ImportTabController::selected()
{
    return m_selectedIndex >= 0 && m_selectedIndex < m_staged.size() ? &m_staged[m_selectedIndex] : nullptr;
}

int ImportTabController::validCount() const
{
    return int(std::count_if(m_staged.cbegin(), m_staged.cend(), [](const StagedJsonFile &f) { return f.isValid(); }));
}

void ImportTabController::notice(const QString &text)
{
    m_context->notices()->show(text);
}

QVariantList ImportTabController::files() const
{
    QVariantList rows;
    for (const StagedJsonFile &f : m_staged)
        rows.append(QVariantMap{
            {QStringLiteral("fileName"), f.fileName},
            {QStringLiteral("label"), QStringLiteral("%1 (%2)").arg(f.fileName).arg(f.result.questions.size())},
            {QStringLiteral("valid"), f.isValid()},
        });
    return rows;
}

QString ImportTabController::importLabel() const
{
    if (m_busy) return QStringLiteral("Importing...");
    const int valid = validCount();
    return valid <= 1 ? QStringLiteral("Import Question Bank") : QStringLiteral("Import %1 Valid Banks").arg(valid);
}

bool ImportTabController::selectedValid() const
{
    const StagedJsonFile *f = selected();
    return f && f->isValid();
}

QString ImportTabController::statusText() const
{
    const StagedJsonFile *f = selected();
    if (!f) return {};
    if (f->isValid())
        return QStringLiteral("%1 valid questions detected in %2.").arg(f->result.questions.size()).arg(f->fileName);
    return QStringLiteral("Validation failed (%1 error(s)).").arg(f->result.errors.size());
}

QStringList ImportTabController::shownErrors() const
{
    const StagedJsonFile *f = selected();
    return f ? f->result.errors.mid(0, shownErrorCount) : QStringList();
}

QString ImportTabController::warningNote() const
{
    const StagedJsonFile *f = selected();
    if (!f || f->result.warnings.isEmpty()) return {};
    QString note = QStringLiteral("Note: %1").arg(f->result.warnings.first());
    if (f->result.warnings.size() > 1) note += QStringLiteral(" (+%1 more)").arg(f->result.warnings.size() - 1);
    return note;
}

QVariantList ImportTabController::examLevels() const
{
    QVariantList rows;
    const auto &levels = m_context->examLevelsStreamProvider()->value();
    if (!levels) return rows;
    for (const db::ExamLevel &l : *levels)
        rows.append(QVariantMap{{QStringLiteral("id"), l.id}, {QStringLiteral("shortName"), l.shortName}});
    return rows;
}

int ImportTabController::examLevelIndex() const
{
    const StagedJsonFile *f = selected();
    const auto &levels = m_context->examLevelsStreamProvider()->value();
    if (!f || !levels || levels->isEmpty()) return -1;
    for (qsizetype i = 0; i < levels->size(); ++i)
        if (levels->at(i).id == f->examLevelId) return int(i);
    return 0;
}

QStringList ImportTabController::classLevels() const
{
    return allClassLevels;
}

int ImportTabController::classLevelIndex() const
{
    const StagedJsonFile *f = selected();
    if (!f) return -1;
    const int index = int(allClassLevels.indexOf(f->classLevel));
    return index >= 0 ? index : int(allClassLevels.indexOf(QStringLiteral("JSS 3")));
}

QString ImportTabController::subjectName() const
{
    const StagedJsonFile *f = selected();
    return f ? f->subjectName : QString();
}

QStringList ImportTabController::subjectChoices() const
{
    QStringList names;
    const StagedJsonFile *f = selected();
    const auto &all = m_context->allSubjectsStreamProvider()->value();
    if (!f || !all) return names;
    for (const db::Subject &s : *all)
        if (s.examLevelId == f->examLevelId) names << s.name;
    return names;
}

int ImportTabController::year() const
{
    const StagedJsonFile *f = selected();
    return f ? f->year : 0;
}

int ImportTabController::durationMinutes() const
{
    const StagedJsonFile *f = selected();
    return f ? f->durationMinutes : 0;
}

QVariantList ImportTabController::preview() const
{
    QVariantList rows;
    const StagedJsonFile *f = selected();
    if (!f) return rows;
    const auto &questions = f->result.questions;
    for (qsizetype i = 0; i < std::min<qsizetype>(previewCount, questions.size()); ++i) {
        const ParsedQuestion &q = questions[i];
        rows.append(QVariantMap{
            {QStringLiteral("text"), QStringLiteral("Q%1. %2").arg(i + 1).arg(q.questionText)},
            {QStringLiteral("answerLine"), QString::fromUtf8("Options: %1 \u2022 Correct Answer: %2")
                                               .arg(q.options.keys().join(QStringLiteral(", ")), q.correctOption)},
        });
    }
    return rows;
}

QUrl ImportTabController::documentsFolder()
{
    return documentsFolderUrl();
}

void ImportTabController::stage(const QString &fileName, const JsonBankParseResult &result)
{
    m_staged.append(StagedJsonFile{fileName, result, result.examLevelId, result.classLevel,
                                   result.subjectName.value_or(QString()), result.year, result.durationMinutes});
    m_selectedIndex = int(m_staged.size() - 1);
    emit changed();
}

void ImportTabController::stageDroppedPaths(const QStringList &paths)
{
    const int batch = ++m_batch;
    for (const QString &path : paths) m_reads.append({path, true, batch});
    readNext();
}

void ImportTabController::stageChosenFiles(const QList<QUrl> &urls)
{
    const int batch = ++m_batch;
    for (const QUrl &url : urls) m_reads.append({url.toLocalFile(), false, batch});
    readNext();
}

void ImportTabController::readNext()
{
    // One file at a time, in arrival order.
    if (m_reading || m_reads.isEmpty()) return;
    m_reading = true;
    const PendingRead read = m_reads.takeFirst();
    readLocalFileBytes(read.path).then(QCoreApplication::instance(), [self = QPointer(this), read](
                                                                         QFuture<std::optional<QByteArray>> done) {
        if (!self) return;
        self->m_reading = false;
        std::optional<QByteArray> bytes;
        bool failed = false;
        try {
            bytes = done.result();
        } catch (...) {
            failed = true;
        }
        if (bytes) {
            self->stage(baseName(read.path), JsonBankParser::parseBytes(*bytes, baseName(read.path)));
        } else if (read.dropped && failed) {
            self->notice(QStringLiteral("Could not read dropped file: %1").arg(read.path));
        } else if (!read.dropped && self->m_failedBatch != read.batch) {
            // One notice for the whole choice, however many of its files failed.
            self->m_failedBatch = read.batch;
            self->notice(QStringLiteral("Could not read the selected JSON file(s)."));
        }
        self->readNext();
    });
}

void ImportTabController::stagePastedText(const QString &text)
{
    if (text.trimmed().isEmpty()) return;
    stage(pastedFileName, JsonBankParser::parseString(text, pastedFileName));
}

void ImportTabController::select(int index)
{
    if (index < 0 || index >= m_staged.size() || index == m_selectedIndex) return;
    endEdit();
    m_selectedIndex = index;
    emit changed();
}

void ImportTabController::remove(int index)
{
    if (index < 0 || index >= m_staged.size()) return;
    m_staged.removeAt(index);
    // The file that took the removed one's place is selected; past the end, the last one.
    if (m_selectedIndex >= m_staged.size()) m_selectedIndex = std::clamp(int(m_staged.size()) - 1, 0, 999);
    emit changed();
}

void ImportTabController::clear()
{
    m_staged.clear();
    m_selectedIndex = 0;
    emit changed();
}

void ImportTabController::setExamLevel(const QString &examLevelId)
{
    if (StagedJsonFile *f = selected(); f && f->examLevelId != examLevelId) {
        f->examLevelId = examLevelId;
        emit changed();
    }
}

void ImportTabController::setClassLevel(const QString &classLevel)
{
    if (StagedJsonFile *f = selected(); f && f->classLevel != classLevel) {
        f->classLevel = classLevel;
        emit changed();
    }
}

void ImportTabController::setSubjectName(const QString &name)
{
    if (StagedJsonFile *f = selected(); f && f->subjectName != name) {
        f->subjectName = name;
        emit changed();
    }
}

namespace {

// One keystroke into a whole-number field: the number when the text is one, otherwise the
// value from before the edit began, so the prefixes of a mistyped text are never kept.
bool editWholeNumber(int &value, std::optional<int> &beforeEdit, const QString &text)
{
    if (!beforeEdit) beforeEdit = value;
    const int next = wholeNumber(text).value_or(*beforeEdit);
    if (next == value) return false;
    value = next;
    return true;
}

} // namespace

void ImportTabController::setYear(const QString &text)
{
    if (StagedJsonFile *f = selected(); f && editWholeNumber(f->year, f->yearBeforeEdit, text)) emit changed();
}

void ImportTabController::setDuration(const QString &text)
{
    if (StagedJsonFile *f = selected(); f && editWholeNumber(f->durationMinutes, f->durationBeforeEdit, text))
        emit changed();
}

void ImportTabController::endEdit()
{
    for (StagedJsonFile &f : m_staged) {
        f.yearBeforeEdit.reset();
        f.durationBeforeEdit.reset();
    }
}

void ImportTabController::importValid()
{
    if (m_busy) return;
    QList<StagedJsonFile> valid;
    for (const StagedJsonFile &f : m_staged)
        if (f.isValid()) valid.append(f);
    if (valid.isEmpty()) return;
    for (const StagedJsonFile &f : valid) {
        if (f.subjectName.trimmed().isEmpty()) {
            notice(QStringLiteral("Please enter or pick a Subject for %1.").arg(f.fileName));
            return;
        }
        // A year typed wrong (5, 20, 20199) would file the bank where no practice setup finds it.
        if (f.year < earliestYear || f.year > latestYear) {
            notice(QStringLiteral("Year must be between %1 and %2 for %3.")
                       .arg(earliestYear)
                       .arg(latestYear)
                       .arg(f.fileName));
            return;
        }
    }
    m_busy = true;
    emit changed();

    // One bank after another; the run goes on if the tab goes, only the tab's own changes
    // need it on screen.
    importStep(std::make_shared<ImportRun>(ImportRun{QPointer(this), &m_context->adminRepository(), valid}), 0);
}

void ImportTabController::importStep(std::shared_ptr<ImportRun> run, int index)
{
    if (index == run->files.size()) {
        ImportTabController *self = run->tab;
        if (!self) return;
        self->m_staged.removeIf([](const StagedJsonFile &f) { return f.isValid(); });
        self->m_selectedIndex = 0;
        self->m_busy = false;
        emit self->changed();
        self->notice(QStringLiteral("Successfully imported %1 question bank(s)!").arg(run->files.size()));
        return;
    }
    const StagedJsonFile &f = run->files[index];
    run->repository
        ->importParsedBank(f.classLevel, f.durationMinutes, f.examLevelId, f.result, f.fileName, f.subjectName, f.year)
        .then(QCoreApplication::instance(), [run, index](QFuture<db::QuestionBank> done) {
            try {
                done.waitForFinished();
            } catch (...) {
                // Banks stored before this one stay; the staging list is left as it was.
                const QString why = errorMessage(std::current_exception());
                ImportTabController *self = run->tab;
                if (!self) return;
                self->m_busy = false;
                emit self->changed();
                self->notice(QStringLiteral("Could not import %1: %2").arg(run->files[index].fileName, why));
                return;
            }
            importStep(run, index + 1);
        });
}

void ImportTabController::loadSamples()
{
    if (m_busy) return;
    m_busy = true;
    emit changed();
    const auto done = [](ImportTabController *self) {
        self->m_busy = false;
        emit self->changed();
    };
    whenDone(
        m_context->adminRepository().importBundledSamples(), this,
        [done](ImportTabController *self, int count) {
            done(self);
            self->notice(count == 0 ? QStringLiteral("All bundled Junior WAEC sample banks are already imported.")
                                    : QStringLiteral("Imported %1 Junior WAEC sample question bank(s)!").arg(count));
        },
        [done](ImportTabController *self, const QString &error) {
            done(self);
            self->notice(QStringLiteral("Could not load the sample banks: %1").arg(error));
        });
}

void ImportTabController::requestTemplate()
{
    emit saveDialogRequested(QStringLiteral("Save Sample Question Bank Template"), templateFileName);
}

void ImportTabController::saveTemplateTo(const QString &path)
{
    if (path.isEmpty()) {
        copyTemplate();
        return;
    }
    // Where the file cannot be written, the template goes to the clipboard instead.
    whenDone(
        writeLocalFileString(path, JsonBankParser::sampleTemplateJson()), this,
        [path](ImportTabController *self) { self->notice(QStringLiteral("Template saved to %1").arg(path)); },
        [](ImportTabController *self, const QString &) { self->copyTemplate(); });
}

void ImportTabController::copyTemplate()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(JsonBankParser::sampleTemplateJson());
    notice(QStringLiteral("Sample JSON template copied to clipboard."));
}

} // namespace orvane
