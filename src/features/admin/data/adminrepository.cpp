/*
 * Reads and changes question banks, subjects, exam levels and settings by passing SQL jobs to
 * m_database: one-off work comes back as a QFuture, lists that follow the data as a live query
 * made with the given parent. Jobs capture their arguments by value because they may run after the
 * call has returned, and the time is read from m_clock before the job is handed over. Both import
 * paths end in storeBank(), which finds or creates the subject, then writes the bank and its
 * questions; it needs the caller's transaction to be all or nothing. Input that cannot be accepted
 * is refused with UserError.
 */
#include "adminrepository.h"

#include "core/database/passagekeys.h"
#include "core/database/usererror.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace orvane {

namespace {

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Many ids at once: one read of the system's random source instead of one per id.
QStringList newUuids(qsizetype count)
{
    // Four 32-bit words make the 128 bits of one id; id i starts at word i * 4.
    std::vector<quint32> random(size_t(count) * 4);
    QRandomGenerator::system()->fillRange(random.data(), qsizetype(random.size()));
    QStringList ids;
    ids.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        std::array<uchar, 16> bytes;
        std::memcpy(bytes.data(), random.data() + i * 4, bytes.size());
        // Each mask keeps the random low bits: 0xAB becomes 0x4B here, and 0xFF becomes 0xBF in
        // byte 8.
        bytes[6] = uchar((bytes[6] & 0x0F) | 0x40); // version 4
        bytes[8] = uchar((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
        ids << QUuid::fromRfc4122(QByteArrayView(bytes.data(), qsizetype(bytes.size()))).toString(QUuid::WithoutBraces);
    }
    return ids;
}

int clampDuration(int minutes)
{
    return std::clamp(minutes, 5, 300);
}

// The first three characters of the name (all of it when shorter), upper case.
QString codeFromName(const QString &trimmedName)
{
    return trimmedName.left(3).toUpper();
}

// A JSON string as a compact writer puts it: quote, backslash and control characters escaped,
// everything else as it is.
void appendJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'"': out += QLatin1String("\\\""); break;
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'\b': out += QLatin1String("\\b"); break;
        case u'\f': out += QLatin1String("\\f"); break;
        case u'\n': out += QLatin1String("\\n"); break;
        case u'\r': out += QLatin1String("\\r"); break;
        case u'\t': out += QLatin1String("\\t"); break;
        default:
            if (ch.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(int(ch.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    out += QLatin1Char('"');
}

// Compact JSON object of the options, letters ascending, nothing else. Written by hand: one
// per question, and a JSON document per question was a large part of an import.
QString optionsJson(const QMap<QString, QString> &options)
{
    QString out;
    // A size estimate to avoid regrowth, 144 characters for four options; longer text still fits.
    out.reserve(16 + options.size() * 32);
    out += QLatin1Char('{');
    // QMap iterates in key order, which gives the ascending letters. An empty map gives "{}".
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        if (it != options.cbegin()) out += QLatin1Char(',');
        appendJsonString(out, it.key());
        out += QLatin1Char(':');
        appendJsonString(out, it.value());
    }
    out += QLatin1Char('}');
    return out;
}

// A bank stored under a level that has no exam_levels row would vanish from every list.
void requireExamLevel(db::Connection &c, const QString &examLevelId)
{
    if (!c.scalar<qint64>("SELECT 1 FROM exam_levels WHERE id = ?", examLevelId))
        throw UserError(QStringLiteral("There is no exam level \"%1\"; choose Junior WAEC, Senior WAEC or JAMB UTME.")
                            .arg(examLevelId));
}

// Returns the level's subject of that name, ignoring case and outer spaces, or inserts one. A
// found subject keeps its own code, category and duration; the wanted ones are used for a new row
// only. Run it inside a transaction, as the search and the insert are separate statements.
db::Subject findOrCreateSubject(db::Connection &c, const AdminRepository::NewSubject &wanted)
{
    // Binds by position, so the names must follow the order of NewSubject's members.
    const auto &[examLevelId, name, code, category, defaultDurationMinutes] = wanted;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) throw UserError(QStringLiteral("Subject name cannot be empty."));
    requireExamLevel(c, examLevelId);
    const QString lower = trimmed.toLower();
    // Names are compared here with Qt's toLower(), which also folds letters beyond ASCII. Of
    // several matches the one with the lowest rowid wins.
    for (db::Subject subject :
         db::tables::subjects.select(c, "WHERE exam_level_id = ? ORDER BY rowid", examLevelId)) {
        if (subject.name.toLower() != lower) continue;
        if (!subject.isActive) {
            c.execute("UPDATE subjects SET is_active = 1 WHERE id = ?", subject.id);
            subject.isActive = true;
        }
        return subject;
    }
    db::SubjectsCompanion row;
    // The id is the prefix and the UUID's first group of eight hex digits, as in custom_1a2b3c4d.
    const QString id = QStringLiteral("custom_") + newUuid().left(8);
    row.id = id;
    row.examLevelId = examLevelId;
    row.name = trimmed;
    row.code = code.trimmed().isEmpty() ? codeFromName(trimmed) : code.trimmed().toUpper();
    row.category = category.trimmed().isEmpty() ? QStringLiteral("Custom") : category.trimmed();
    row.isCore = false;
    row.isActive = true;
    row.defaultDurationMinutes = clampDuration(defaultDurationMinutes);
    db::tables::subjects.insert(c, row);
    // Read back so that columns not set above hold the values the database gave them.
    return db::tables::subjects.select(c, "WHERE id = ?", id).first();
}

using BankChoice = AdminRepository::BankChoice;

// The body of an import; the caller holds the transaction.
db::QuestionBank storeBank(db::Connection &c, const BankChoice &choice, const JsonBankParseResult &result,
                           const QDateTime &now)
{
    const db::Subject subject = findOrCreateSubject(c, {.examLevelId = choice.examLevelId,
                                                        .name = choice.subjectName,
                                                        .code = codeFromName(choice.subjectName),
                                                        .category = QStringLiteral("Imported"),
                                                        .defaultDurationMinutes = choice.durationMinutes});
    const QString bankId = newUuid();
    db::QuestionBanksCompanion bank;
    bank.id = bankId;
    bank.subjectId = subject.id;
    bank.examLevelId = choice.examLevelId;
    bank.classLevel = choice.classLevel;
    bank.year = choice.year;
    // Uses the stored subject's spelling, so choosing "english" for a subject saved as "English"
    // gives a title that starts with "English".
    bank.title = QStringLiteral("%1 %2 (%3)").arg(subject.name, QString::number(choice.year), choice.classLevel);
    bank.instructions = result.instructions;
    bank.durationMinutes = clampDuration(choice.durationMinutes);
    bank.sourceFileName = choice.sourceFileName;
    // Stored apart from the question rows, so it must match the number inserted below.
    bank.questionCount = int(result.questions.size());
    bank.importedAt = now;
    db::tables::questionBanks.insert(c, bank);

    // Keyed as they are written, rather than read back and updated afterwards: a bank of long
    // passages would otherwise be written twice.
    db::passagekeys::Numbering passageKeys;
    // ids[order] belongs to the question at that index. The file's own question id goes into
    // external_id, so importing a file again makes new rows instead of clashing on id.
    const QStringList ids = newUuids(result.questions.size());
    // Thirteen columns, and the arguments of execute below are bound in this order; change both
    // together.
    const std::string insert =
        "INSERT INTO questions (id, bank_id, external_id, order_index, section, passage, question_text, "
        "options_json, correct_option, explanation, topic, difficulty, passage_key) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    int order = 0;
    for (const ParsedQuestion &q : result.questions) {
        c.execute(insert, ids[order], bankId, q.id, order, q.section, q.passage, q.questionText,
                  optionsJson(q.options), q.correctOption, q.explanation, q.topic, q.difficulty,
                  passageKeys.keyFor(q.passage));
        // Counts from 0; the readers sort by order_index to get the file's order back.
        ++order;
    }
    return db::tables::questionBanks.select(c, "WHERE id = ?", bankId).first();
}

// Sessions of any status with at least one answer row on a question of the bank.
int sessionsReferencing(db::Connection &c, const QString &bankId)
{
    // DISTINCT counts a session once however many of the bank's questions it answered: 40 answers
    // in one session give 1.
    return int(c.scalar<qint64>("SELECT COUNT(DISTINCT sa.session_id) FROM session_answers sa "
                                "JOIN questions q ON q.id = sa.question_id WHERE q.bank_id = ?",
                                bankId)
                   .value_or(0));
}

// The import time as the samples' clock, so the worker never reads the caller's clock.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now) : m_now(std::move(now)) {}
    [[nodiscard]] QDateTime now() const override { return m_now; }

private:
    QDateTime m_now;
};

} // namespace

QFuture<void> AdminRepository::updateSetting(const QString &key, const QString &value)
{
    // Taken before the job starts, so updated_at is the time of the request.
    const QDateTime now = m_clock.now();
    return m_database.run([key, value, now](db::Connection &c) {
        // One statement both adds a new key and overwrites an existing one; it relies on key being
        // unique in app_settings.
        c.execute("INSERT INTO app_settings (\"key\", \"value\", \"updated_at\") VALUES (?, ?, ?) "
                  "ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\", "
                  "\"updated_at\" = excluded.\"updated_at\"",
                  key, value, now);
    });
}

QFuture<void> AdminRepository::deleteSetting(const QString &key)
{
    return m_database.run([key](db::Connection &c) {
        // A key that is not stored deletes nothing and raises no error.
        c.execute("DELETE FROM app_settings WHERE \"key\" = ?", key);
    });
}

QFuture<db::QuestionBank> AdminRepository::importParsedBank(const JsonBankParseResult &result, BankChoice choice)
{
    // Trimmed before the job copies it, so a name of spaces only meets the empty check below.
    choice.subjectName = choice.subjectName.trimmed();
    const QDateTime now = m_clock.now();
    return m_database.transaction([choice, result, now](db::Connection &c) {
        // The checks are made inside the job, so a refusal reaches the caller through the future,
        // and before anything is written. Only the first parser error is shown.
        if (!result.isValid())
            throw UserError(result.errors.isEmpty() ? QStringLiteral("Invalid question bank JSON.") : result.errors.first());
        if (choice.subjectName.isEmpty()) throw UserError(QStringLiteral("Please provide or select a subject name."));
        // Every way in (the workspace, the command line) ends here: a slip of the fingers
        // never stores year 20.
        if (choice.year < earliestBankYear || choice.year > latestBankYear)
            throw UserError(QStringLiteral("Year must be between %1 and %2 for %3.")
                                .arg(earliestBankYear)
                                .arg(latestBankYear)
                                .arg(choice.sourceFileName));
        // The subject, the bank and its questions are kept together or not at all.
        return storeBank(c, choice, result, now);
    });
}

QFuture<db::Subject> AdminRepository::createCustomSubject(const NewSubject &subject)
{
    return m_database.transaction([subject](db::Connection &c) { return findOrCreateSubject(c, subject); });
}

const QStringList &AdminRepository::bundledSamplePaths()
{
    // The last part of each path is also the source file name by which importBundledSamples()
    // recognises a sample already stored.
    static const QStringList paths{
        QStringLiteral("assets/samples/junior_waec_english_2025.json"),
        QStringLiteral("assets/samples/junior_waec_english_2024.json"),
        QStringLiteral("assets/samples/junior_waec_mathematics_2025.json"),
        QStringLiteral("assets/samples/junior_waec_basic_science_2025.json"),
    };
    return paths;
}

QFuture<int> AdminRepository::importBundledSamples()
{
    const QDateTime now = m_clock.now();
    // A plain run, as each sample gets a transaction of its own: when one fails, those before it
    // stay imported.
    return m_database.run([now](db::Connection &c) {
        // Archived banks count as present, so an archived sample is not imported again; a deleted
        // one is, on the next call.
        QSet<QString> present;
        for (auto st = c.prepare("SELECT source_file_name FROM question_banks"); st.step();)
            present.insert(st.get<QString>(0));
        const FixedClock clock(now);
        int imported = 0;
        for (const QString &path : bundledSamplePaths()) {
            const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
            if (present.contains(fileName)) continue;
            QFile file(QStringLiteral(":/") + path);
            if (!file.open(QIODevice::ReadOnly))
                throw UserError(QStringLiteral("The bundled sample bank \"%1\" could not be loaded; reinstall "
                                               "Orvane and try again.")
                                    .arg(fileName));
            const JsonBankParseResult result = JsonBankParser::parseString(QString::fromUtf8(file.readAll()), fileName, clock);
            // A sample with errors or no questions is passed over and not counted; the rest still
            // go in.
            if (!result.errors.isEmpty() || result.questions.isEmpty()) continue;
            const BankChoice choice{.examLevelId = result.examLevelId,
                                    .classLevel = result.classLevel,
                                    .subjectName = result.subjectName.value_or(QStringLiteral("General Studies")),
                                    .year = result.year,
                                    .durationMinutes = result.durationMinutes,
                                    .sourceFileName = fileName};
            c.inTransaction([&] { storeBank(c, choice, result, now); });
            present.insert(fileName);
            ++imported;
        }
        return imported;
    });
}

db::LiveQuery<QList<BankSummary>> *AdminRepository::watchQuestionBanks(QObject *parent)
{
    return m_database.watch<QList<BankSummary>>(
        [](db::Connection &c) {
            // Bank columns come first, then the subject's name and the level's short name. The
            // samples of one import share imported_at, so rowid settles their order. Archived
            // banks are listed too.
            auto st = c.prepare("SELECT " + db::tables::questionBanks.columnList("qb") +
                                ", s.name, el.short_name FROM question_banks qb "
                                "JOIN subjects s ON s.id = qb.subject_id "
                                "JOIN exam_levels el ON el.id = qb.exam_level_id "
                                "ORDER BY qb.year DESC, qb.imported_at DESC, qb.rowid DESC");
            // Columns are numbered from 0, so the count of bank columns is the index of s.name.
            // This holds while columnList() and columns() agree.
            const int extra = int(db::QuestionBank::columns().size());
            QList<BankSummary> banks;
            while (st.step())
                banks.append({db::QuestionBank::fromStatement(st), st.get<QString>(extra), st.get<QString>(extra + 1)});
            return banks;
        },
        parent);
}

QFuture<QList<db::Question>> AdminRepository::getQuestionsForBank(const QString &bankId)
{
    return m_database.run([bankId](db::Connection &c) {
        // An unknown id gives an empty list here, where readBankContent() throws.
        return db::tables::questions.select(c, "WHERE bank_id = ? ORDER BY order_index", bankId);
    });
}

// The reverse of storeBank(): rebuilds a parse result from the stored rows, with external_id as
// the question's id again.
QFuture<JsonBankParseResult> AdminRepository::readBankContent(const QString &bankId)
{
    return m_database.run([bankId](db::Connection &c) {
        const auto banks = db::tables::questionBanks.select(c, "WHERE id = ?", bankId);
        if (banks.isEmpty()) throw UserError(QStringLiteral("There is no question bank with the id \"%1\".").arg(bankId));
        const db::QuestionBank &bank = banks.first();
        JsonBankParseResult content;
        content.examLevelId = bank.examLevelId;
        content.classLevel = bank.classLevel;
        content.subjectName = c.scalar<QString>("SELECT name FROM subjects WHERE id = ?", bank.subjectId);
        content.year = bank.year;
        content.durationMinutes = bank.durationMinutes;
        content.instructions = bank.instructions;
        for (const db::Question &row : db::tables::questions.select(c, "WHERE bank_id = ? ORDER BY order_index", bankId)) {
            ParsedQuestion q;
            q.id = row.externalId;
            q.section = row.section;
            q.passage = row.passage;
            q.questionText = row.questionText;
            // Written by this program as a flat object of letter to text.
            const auto options = nlohmann::ordered_json::parse(row.optionsJson.toStdString(), nullptr, false);
            // The parse is told not to throw: broken text gives a value that is no object, and the
            // question keeps empty options. Values other than strings are skipped.
            if (options.is_object())
                for (const auto &[letter, text] : options.items())
                    if (text.is_string())
                        q.options.insert(QString::fromStdString(letter), QString::fromStdString(text.get<std::string>()));
            q.correctOption = row.correctOption;
            q.explanation = row.explanation;
            q.topic = row.topic;
            q.difficulty = row.difficulty;
            content.questions.append(std::move(q));
        }
        return content;
    });
}

QFuture<QStringList> AdminRepository::findBanksBySourceFile(const QString &fileName)
{
    return m_database.run([fileName](db::Connection &c) {
        QStringList ids;
        auto st = c.prepare("SELECT id FROM question_banks WHERE source_file_name = ? "
                            "ORDER BY imported_at DESC, rowid DESC");
        st.bindAll(fileName);
        while (st.step()) ids << st.get<QString>(0);
        return ids;
    });
}

QFuture<int> AdminRepository::countSessionsReferencingBank(const QString &bankId)
{
    // Counts with the same query deleteOrArchiveQuestionBank() decides by, but that method counts
    // again, as sessions may have been added in between.
    return m_database.run([bankId](db::Connection &c) { return sessionsReferencing(c, bankId); });
}

// True when the bank was deleted, false when it was archived. Counting and writing share a
// transaction, so no answer can arrive between the two. An unknown id deletes nothing and still
// gives true.
QFuture<bool> AdminRepository::deleteOrArchiveQuestionBank(const QString &bankId)
{
    return m_database.transaction([bankId](db::Connection &c) {
        if (sessionsReferencing(c, bankId) > 0) {
            // Archiving keeps the questions, which the answers of past sessions refer to.
            c.execute("UPDATE question_banks SET is_archived = 1 WHERE id = ?", bankId);
            return false;
        }
        // The questions go with it (ON DELETE CASCADE).
        c.execute("DELETE FROM question_banks WHERE id = ?", bankId);
        return true;
    });
}

QFuture<void> AdminRepository::restoreQuestionBank(const QString &bankId)
{
    return m_database.run([bankId](db::Connection &c) {
        // Back for practice: its subject is switched on too, as an import does (a bank a results
        // pack brought arrives archived under a switched-off subject).
        c.inTransaction([&] {
            c.execute("UPDATE question_banks SET is_archived = 0 WHERE id = ?", bankId);
            // The bank's row supplies the subject; with an unknown id both updates change nothing.
            c.execute("UPDATE subjects SET is_active = 1 WHERE id = (SELECT subject_id FROM question_banks WHERE id = ?)",
                      bankId);
        });
    });
}

db::LiveQuery<QList<db::Subject>> *AdminRepository::watchSubjects(QObject *parent)
{
    // Core subjects first, then by name; switched-off subjects are included.
    return m_database.watch<QList<db::Subject>>(
        [](db::Connection &c) { return db::tables::subjects.select(c, "ORDER BY is_core DESC, name ASC"); }, parent);
}

db::LiveQuery<QList<db::StudentUser>> *AdminRepository::watchAllStudents(QObject *parent)
{
    return m_database.watch<QList<db::StudentUser>>(
        [](db::Connection &c) { return db::tables::studentUsers.select(c, "ORDER BY display_name ASC"); }, parent);
}

db::LiveQuery<QList<db::ExamLevel>> *AdminRepository::watchExamLevels(QObject *parent)
{
    return m_database.watch<QList<db::ExamLevel>>(
        [](db::Connection &c) { return db::tables::examLevels.select(c, "ORDER BY sort_order ASC"); }, parent);
}

QFuture<void> AdminRepository::toggleSubjectActive(const QString &subjectId, bool isActive)
{
    return m_database.run([subjectId, isActive](db::Connection &c) {
        // Switching a subject off does not last through an import or restore of one of its banks,
        // as both switch it on again.
        c.execute("UPDATE subjects SET is_active = ? WHERE id = ?", isActive, subjectId);
    });
}

QFuture<void> AdminRepository::toggleExamLevel(const QString &examLevelId, bool isEnabled)
{
    return m_database.run([examLevelId, isEnabled](db::Connection &c) {
        // Sets the flag alone: requireExamLevel() asks only whether the row exists, so banks can
        // still be imported under a disabled level.
        c.execute("UPDATE exam_levels SET is_enabled = ? WHERE id = ?", isEnabled, examLevelId);
    });
}

} // namespace orvane
