/*
 * Backs a tab where question bank files are staged, checked, adjusted and imported. Dropped and
 * chosen files pass through one read queue, pasted text skips it, and all of them are parsed into
 * m_staged. Methods that change the staged files, the selection or the busy state finish in
 * publish(), which rebuilds the file rows, computes a fresh snapshot of the view's properties and
 * signals those that differ. Importing copies the valid files and stores them one after another,
 * with m_busy barring a second import or sample load meanwhile.
 */
#include "importtabcontroller.h"

#include "core/platform/notices.h"
#include "features/admin/data/adminrepository.h"
#include "core/constants/nigeriancurriculum.h"
#include "core/database/usererror.h"
#include "core/platform/filedropservice.h"
#include "core/platform/localfiles.h"
#include "core/utils/continuation.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>

namespace orvane {

namespace {

QString baseName(const QString &path)
{
    // Accepts both kinds of slash, so "C:\banks\a.json" gives "a.json". Without a slash
    // lastIndexOf gives -1, and the added 1 keeps the whole text.
    return path.mid(path.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1);
}

// Blank text, stray characters and numbers too large for an int give nothing, which keeps them
// apart from a typed 0.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace


ImportTabController::ImportTabController(QObject *parent) : ImportTabController(CatalogueServices::ofApp(), parent) {}

ImportTabController::ImportTabController(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)),
      m_files(new LiveListModel({"fileKey", "fileName", "label", "isValid", "examLevelId", "classLevel",
                                 "subjectName", "year", "durationMinutes"},
                                this)),
      m_levels(new LiveListModel({"levelId", "shortName"}, this))
{
    m_files->setRows({}); // nothing to load: the list starts empty
    // The level list is brought up to date first, then what the inspector reads from it.
    bindLiveList(m_levels, m_services.levels.get(), [](const db::ExamLevel &l) {
        return LiveListModel::Row{l.id, {l.id, l.shortName}};
    });
    connect(m_services.levels.get(), &db::LiveQueryBase::changed, this, &ImportTabController::publish);
    // The subject list feeds the inspector's subject choices, so it needs a publish of its own.
    connect(m_services.subjects.get(), &db::LiveQueryBase::changed, this, &ImportTabController::publish);
    // Listening lasts as long as the tab: drops while it is away are not processed.
    FileDropService *drops = FileDropService::instance();
    connect(drops, &FileDropService::dragStateChanged, this, [this](bool dragging) {
        // Repeated reports of the same state are dropped, so the view is signalled only when
        // dragging starts or stops.
        if (dragging == m_dragging) return;
        m_dragging = dragging;
        emit draggingChanged();
    });
    connect(drops, &FileDropService::filesDropped, this, &ImportTabController::stageDroppedPaths);
    // Fills the properties from the starting state, before any file is staged.
    publish();
}

// Points into m_staged, so the result must not be kept across a change to that list. Null when the
// index has no file, as with index 0 on an empty list.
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
    m_services.notices.show(text);
}

LiveListModel::Row ImportTabController::fileRow(const StagedJsonFile &f)
{
    // The key is the file's id, not its position: with ids 4, 5 and 6, removing the first leaves
    // keys 5 and 6, so the remaining rows keep their identity.
    const QString key = QString::number(f.id);
    return {key,
            {key, f.fileName, QStringLiteral("%1 (%2)").arg(f.fileName).arg(f.result.questions.size()), f.isValid(),
             f.examLevelId, f.classLevel, f.subjectName, f.year, f.durationMinutes}};
}

QStringList ImportTabController::classLevels()
{
    return NigerianCurriculum::classLevels();
}

// Builds the whole snapshot from the current state and changes nothing itself; publish() does the
// comparing and signalling.
ImportTabController::Shown ImportTabController::compute() const
{
    Shown s;
    s.selectedIndex = m_selectedIndex;
    s.busy = m_busy;
    const int valid = validCount();
    // Busy wins over the count. With 0 or 1 valid files the label stays singular; with 3 it reads
    // "Import 3 Valid Banks".
    s.importLabel = m_busy       ? QStringLiteral("Importing...")
                    : valid <= 1 ? QStringLiteral("Import Question Bank")
                                 : QStringLiteral("Import %1 Valid Banks").arg(valid);
    s.canImport = !m_busy && valid > 0;

    const StagedJsonFile *f = selected();
    s.hasSelection = f != nullptr;
    // With no file selected, the inspector fields keep the defaults of Shown.
    if (!f) return s;
    s.selectedValid = f->isValid();
    s.statusText = f->isValid()
                       ? QStringLiteral("%1 valid questions detected in %2.").arg(f->result.questions.size()).arg(f->fileName)
                       : QStringLiteral("Validation failed (%1 error(s)).").arg(f->result.errors.size());
    s.formatText = QStringLiteral("Format: %1").arg(BankFiles::formatName(BankFiles::formatOf(f->fileName)));
    // Only the first shownErrorCount errors are listed, while the status text above gives their
    // full number.
    s.shownErrors = f->result.errors.mid(0, shownErrorCount);
    if (!f->result.warnings.isEmpty()) {
        // Shows the first warning and counts the rest: three warnings end in "(+2 more)".
        s.warningNote = QStringLiteral("Note: %1").arg(f->result.warnings.first());
        if (f->result.warnings.size() > 1)
            s.warningNote += QStringLiteral(" (+%1 more)").arg(f->result.warnings.size() - 1);
    }
    // A level outside the list shows the first one; no list yet, none.
    if (m_levels->count() > 0) s.examLevelIndex = std::max(0, m_levels->indexOf(f->examLevelId));
    const QStringList &classes = NigerianCurriculum::classLevels();
    const int classIndex = int(classes.indexOf(f->classLevel));
    // A class missing from the curriculum list shows as JSS 3. Only the shown index falls back;
    // the staged file keeps its own value.
    s.classLevelIndex = classIndex >= 0 ? classIndex : int(classes.indexOf(QStringLiteral("JSS 3")));
    s.subjectName = f->subjectName;
    // Offers the subjects of the file's own level, so they change with setExamLevel(). The list
    // stays empty until the subjects have loaded.
    if (const auto &all = m_services.subjects->value())
        for (const db::Subject &subject : *all)
            if (subject.examLevelId == f->examLevelId) s.subjectChoices << subject.name;
    s.year = f->year;
    s.durationMinutes = f->durationMinutes;
    const auto &questions = f->result.questions;
    // The bound is the smaller of previewCount and the number of questions, so a short bank is not
    // read past its end.
    for (qsizetype i = 0; i < std::min<qsizetype>(previewCount, questions.size()); ++i) {
        const ParsedQuestion &q = questions[i];
        s.preview.append(QVariantMap{
            {QStringLiteral("text"), QStringLiteral("Q%1. %2").arg(i + 1).arg(q.questionText)},
            {QStringLiteral("answerLine"), QString::fromUtf8("Options: %1 \u2022 Correct Answer: %2")
                                               .arg(q.options.keys().join(QStringLiteral(", ")), q.correctOption)},
        });
    }
    return s;
}

// The one way from the tab's state to the view. A new property needs a field in Shown, a value in
// compute() and a take() line below, or the view will not hear of its changes.
void ImportTabController::publish()
{
    QList<LiveListModel::Row> rows;
    rows.reserve(m_staged.size());
    for (const StagedJsonFile &f : m_staged) rows.append(fileRow(f));
    m_files->setRows(std::move(rows));

    Shown next = compute();
    // The inline room for 20 covers the 17 fields taken below without a heap allocation.
    QVarLengthArray<void (ImportTabController::*)(), 20> pending;
    // Moves a changed field into m_shown and queues its signal instead of sending it. The move
    // empties the field in next, so a field is taken once.
    auto take = [&](auto Shown::*field, void (ImportTabController::*signal)()) {
        if (m_shown.*field == next.*field) return;
        m_shown.*field = std::move(next.*field);
        pending.append(signal);
    };
    using C = ImportTabController;
    take(&Shown::selectedIndex, &C::selectedIndexChanged);
    take(&Shown::hasSelection, &C::hasSelectionChanged);
    take(&Shown::busy, &C::busyChanged);
    take(&Shown::importLabel, &C::importLabelChanged);
    take(&Shown::canImport, &C::canImportChanged);
    take(&Shown::selectedValid, &C::selectedValidChanged);
    take(&Shown::statusText, &C::statusTextChanged);
    take(&Shown::shownErrors, &C::shownErrorsChanged);
    take(&Shown::warningNote, &C::warningNoteChanged);
    take(&Shown::formatText, &C::formatTextChanged);
    take(&Shown::examLevelIndex, &C::examLevelIndexChanged);
    take(&Shown::classLevelIndex, &C::classLevelIndexChanged);
    take(&Shown::subjectName, &C::subjectNameChanged);
    take(&Shown::subjectChoices, &C::subjectChoicesChanged);
    take(&Shown::year, &C::yearChanged);
    take(&Shown::durationMinutes, &C::durationMinutesChanged);
    take(&Shown::preview, &C::previewChanged);
    // Signalled once every property holds its new value, so no binding reads a stale neighbour.
    for (auto signal : pending) emit(this->*signal)();
}

void ImportTabController::setBusy(bool busy)
{
    // Published at once because the import label and canImport depend on it too.
    m_busy = busy;
    publish();
}

QUrl ImportTabController::documentsFolder()
{
    return documentsFolderUrl();
}

void ImportTabController::stage(const QString &fileName, const JsonBankParseResult &result)
{
    // The parsed result is kept whole, and its level, class, subject, year and duration are copied
    // beside it as the editable values. A missing subject becomes an empty name, which
    // importValid() refuses.
    StagedJsonFile file{fileName, result, result.examLevelId, result.classLevel,
                        result.subjectName.value_or(QString()), result.year, result.durationMinutes};
    // The counter only goes up, even after clear(), so a new file does not take over the row key
    // of a removed one.
    file.id = m_nextId++;
    m_staged.append(std::move(file));
    // The newest file becomes the selected one, so after several reads the last to arrive is
    // shown.
    m_selectedIndex = int(m_staged.size() - 1);
    publish();
}

void ImportTabController::stageDroppedPaths(const QStringList &paths)
{
    // Files that arrive together share a number, which readNext() uses to tell one choice of files
    // from the next.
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
    // Set until the current read ends. The finishing callback clears it and calls readNext()
    // again, so the queue empties itself without a loop.
    m_reading = true;
    const PendingRead read = m_reads.takeFirst();
    // Both outcomes of the read end here. A dropped file that yields neither bytes nor an error is
    // passed over silently, while a chosen one is reported.
    const auto finished = [read](ImportTabController *self, const std::optional<QByteArray> &bytes, bool failed) {
        // Must be cleared before the readNext() at the end, which would otherwise return at once
        // and stall the queue.
        self->m_reading = false;
        if (bytes) {
            // A file that fails validation is staged as well, so its errors can be shown in the
            // inspector.
            self->stage(baseName(read.path), BankFiles::parseBytes(*bytes, baseName(read.path)));
        } else if (read.dropped && failed) {
            self->notice(QStringLiteral("Could not read dropped file: %1").arg(read.path));
        } else if (!read.dropped && self->m_failedBatch != read.batch) {
            // One notice for the whole choice, however many of its files failed.
            self->m_failedBatch = read.batch;
            // If three files of batch 4 cannot be read, only the first gets here; a failure in
            // batch 5 is reported again.
            self->notice(QStringLiteral("Could not read the selected file(s)."));
        }
        self->readNext();
    };
    whenDone(
        readLocalFileBytes(read.path), this,
        [finished](ImportTabController *self, const std::optional<QByteArray> &bytes) { finished(self, bytes, false); },
        [finished](ImportTabController *self, const QString &) { finished(self, std::nullopt, true); });
}

void ImportTabController::stagePastedText(const QString &text)
{
    if (text.trimmed().isEmpty()) return;
    // Pasted text has no file, so its name is made from the format detected in the text.
    stage(BankFiles::pastedFileName(BankFiles::pastedFormat(text)), BankFiles::parsePasted(text));
}

void ImportTabController::select(int index)
{
    // Choosing the file already selected does nothing, so it does not end an edit in progress.
    if (index < 0 || index >= m_staged.size() || index == m_selectedIndex) return;
    // Drops the remembered values, so typing after a switch takes a new value to fall back on.
    endEdit();
    m_selectedIndex = index;
    publish();
}

void ImportTabController::remove(int index)
{
    if (index < 0 || index >= m_staged.size()) return;
    m_staged.removeAt(index);
    // The file that took the removed one's place is selected; past the end, the last one.
    if (m_selectedIndex >= m_staged.size()) m_selectedIndex = std::clamp(int(m_staged.size()) - 1, 0, 999);
    publish();
}

void ImportTabController::clear()
{
    m_staged.clear();
    m_selectedIndex = 0;
    publish();
}

void ImportTabController::setExamLevel(const QString &examLevelId)
{
    // An unchanged value is ignored, so a view that writes back what it was just given does not
    // set off another publish.
    if (StagedJsonFile *f = selected(); f && f->examLevelId != examLevelId) {
        f->examLevelId = examLevelId;
        publish();
    }
}

void ImportTabController::setClassLevel(const QString &classLevel)
{
    if (StagedJsonFile *f = selected(); f && f->classLevel != classLevel) {
        f->classLevel = classLevel;
        publish();
    }
}

void ImportTabController::setSubjectName(const QString &name)
{
    // Kept as typed, spaces included; importValid() trims only to test for a blank name.
    if (StagedJsonFile *f = selected(); f && f->subjectName != name) {
        f->subjectName = name;
        publish();
    }
}

namespace {

// One keystroke into a whole-number field: the number when the text is one, otherwise the
// value from before the edit began, so the prefixes of a mistyped text are never kept.
bool editWholeNumber(int &value, std::optional<int> &beforeEdit, const QString &text)
{
    // Remembered at the first keystroke only. Starting from 2019, typing "20" stores 20, "20x"
    // puts 2019 back and "2021" stores 2021.
    if (!beforeEdit) beforeEdit = value;
    const int next = wholeNumber(text).value_or(*beforeEdit);
    // Tells the caller that nothing changed, so no publish follows.
    if (next == value) return false;
    value = next;
    return true;
}

} // namespace

void ImportTabController::setYear(const QString &text)
{
    if (StagedJsonFile *f = selected(); f && editWholeNumber(f->year, f->yearBeforeEdit, text)) publish();
}

void ImportTabController::setDuration(const QString &text)
{
    if (StagedJsonFile *f = selected(); f && editWholeNumber(f->durationMinutes, f->durationBeforeEdit, text))
        publish();
}

// Forgets the remembered values of all files. The next keystroke in a field then takes the value
// standing at that moment as its fallback.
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
    // The run works on copies, so editing or removing staged files while it goes on does not
    // change what is stored.
    QList<StagedJsonFile> valid;
    for (const StagedJsonFile &f : m_staged)
        if (f.isValid()) valid.append(f);
    if (valid.isEmpty()) return;
    // All files are checked before the first is stored, so one blank subject or bad year stops the
    // import with nothing written. Only the first problem found is named.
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
    // Set before the first step, because the last step or a failure is what clears it.
    setBusy(true);

    // One bank after another; the run goes on if the tab goes, only the tab's own changes
    // need it on screen.
    importStep(std::make_shared<ImportRun>(ImportRun{QPointer(this), &m_services.repository, valid}), 0);
}

// Walks the files by calling itself from each success callback: two files run as index 0, then 1,
// and index 2 finishes. The callbacks share ownership of the run, which keeps the copied files and
// the tab pointer alive between steps.
void ImportTabController::importStep(std::shared_ptr<ImportRun> run, int index)
{
    if (index == run->files.size()) {
        // A QPointer becomes null when the tab is destroyed, in which case the banks are stored
        // and there is nothing on screen to update.
        ImportTabController *self = run->tab;
        if (!self) return;
        self->m_staged.removeIf([](const StagedJsonFile &f) { return f.isValid(); });
        self->m_selectedIndex = 0;
        self->setBusy(false);
        self->notice(QStringLiteral("Successfully imported %1 question bank(s)!").arg(run->files.size()));
        return;
    }
    // The edited level, class, subject, year and duration go along as separate arguments, since
    // f.result still holds what was parsed.
    const StagedJsonFile &f = run->files[index];
    // The run goes on when the tab is gone; only the tab's own changes need it.
    whenDoneAnyway(
        run->repository->importParsedBank(f.result, {.examLevelId = f.examLevelId,
                                                     .classLevel = f.classLevel,
                                                     .subjectName = f.subjectName,
                                                     .year = f.year,
                                                     .durationMinutes = f.durationMinutes,
                                                     .sourceFileName = f.fileName}),
        [run, index](const db::QuestionBank &) { importStep(run, index + 1); },
        [run, index](const QString &why) {
            // Banks stored before this one stay; the staging list is left as it was.
            ImportTabController *self = run->tab;
            // No further step is started from here, so a failure ends the run and the files after
            // this one are not tried.
            if (!self) return;
            self->setBusy(false);
            self->notice(QStringLiteral("Could not import %1: %2").arg(run->files[index].fileName, why));
        });
}

void ImportTabController::loadSamples()
{
    // Shares the busy flag with importValid(), so samples and staged files are not imported at the
    // same time.
    if (m_busy) return;
    setBusy(true);
    const auto done = [](ImportTabController *self) { self->setBusy(false); };
    whenDone(
        m_services.repository.importBundledSamples(), this,
        [done](ImportTabController *self, int count) {
            done(self);
            // Zero is a success here, not a failure, and gets its own wording.
            self->notice(count == 0 ? QStringLiteral("All bundled Junior WAEC sample banks are already imported.")
                                    : QStringLiteral("Imported %1 Junior WAEC sample question bank(s)!").arg(count));
        },
        [done](ImportTabController *self, const QString &error) {
            done(self);
            self->notice(QStringLiteral("Could not load the sample banks: %1").arg(error));
        });
}

QVariantList ImportTabController::templateChoices()
{
    const auto choice = [](const char *format, const char *label) {
        return QVariantMap{{QStringLiteral("format"), QLatin1String(format)}, {QStringLiteral("label"), QLatin1String(label)}};
    };
    return {choice("json", "JSON Template (.json)"), choice("txt", "Plain Text Template (.txt)"),
            choice("csv", "Spreadsheet Template (.csv)")};
}

void ImportTabController::requestTemplate(const QString &format)
{
    // Remembered because the view answers later through saveTemplateTo(), which receives only a
    // path. An unknown word falls back to JSON.
    m_templateFormat = BankFiles::parseFormat(format).value_or(BankFormat::Json);
    const QString suffix = BankFiles::extension(m_templateFormat);
    emit saveDialogRequested(QStringLiteral("Save Sample Question Bank Template"),
                             BankFiles::templateFileName(m_templateFormat),
                             QStringLiteral("%1 question banks (*.%2)").arg(BankFiles::formatName(m_templateFormat), suffix),
                             suffix);
}

void ImportTabController::saveTemplateTo(const QString &path)
{
    // An empty path means there is no file to write, so the template is put on the clipboard.
    if (path.isEmpty()) {
        copyTemplate();
        return;
    }
    // Where the file cannot be written, the template goes to the clipboard instead.
    whenDone(
        writeLocalFileString(path, BankFiles::sampleTemplate(m_templateFormat)), this,
        [path](ImportTabController *self) { self->notice(QStringLiteral("Template saved to %1").arg(path)); },
        [](ImportTabController *self, const QString &) { self->copyTemplate(); });
}

// Reached both without a path and after a failed write; it uses the format that requestTemplate()
// stored.
void ImportTabController::copyTemplate()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(BankFiles::sampleTemplate(m_templateFormat));
    const char *name = m_templateFormat == BankFormat::Text ? "text" : m_templateFormat == BankFormat::Csv ? "CSV" : "JSON";
    notice(QStringLiteral("Sample %1 template copied to clipboard.").arg(QLatin1String(name)));
}

} // namespace orvane
