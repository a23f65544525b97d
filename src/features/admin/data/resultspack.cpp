/*
 * Writes chosen papers or question banks into a small SQLite file and merges such a file into
 * another computer's store. Export attaches an empty scratch file as schema "pack", copies rows
 * from "main" in one transaction, stores a digest over the copied tables and returns the file's
 * bytes. Import copies the file, has checkFile examine the copy, attaches it as "pack" and lets
 * Merge bring in subjects, banks and then papers, because later stages look up the local ids that
 * earlier ones recorded. The column lists near the top tie both directions together: they create
 * the pack tables, drive the copies and fix what the digest covers.
 */
#include "resultspack.h"
#include "rescoring.h"

#include "core/database/connection.h"
#include "core/database/passagekeys.h"
#include "core/database/usererror.h"
#include "features/practice/data/sessionstatus.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace orvane::pack {

namespace {

using db::Connection;

// "ORVP" in the file's header, so a pack is known for one even to tools that only read headers.
constexpr qint64 applicationId = 0x4F525650;

// The order of names matters in these lists. The merge inserts with the same list but writes its
// SELECT out by hand, so a column added or moved here must move there too; is_active, seventh
// here, is where mergeSubjects binds ?2.
const char *const subjectColumns =
    "id, exam_level_id, name, code, category, is_core, is_active, default_duration_minutes";
// mergeBanks fills the last three of these itself: the counted questions, the archived flag and
// the import time.
const char *const bankColumns = "id, subject_id, exam_level_id, class_level, year, title, instructions, "
                                "duration_minutes, source_file_name, question_count, is_archived, imported_at";
// mergeBanks replaces the first two, id and bank_id, with local values and copies the rest as they
// are.
const char *const questionColumns = "id, bank_id, external_id, order_index, section, passage, question_text, "
                                    "options_json, correct_option, explanation, topic, difficulty";
const char *const studentColumns = "id, username, display_name, class_level, created_at";
// The merge keeps the pack's id for a paper, which is how a second import of the same pack finds
// it already present.
const char *const sessionColumns =
    "id, student_id, guest_name, exam_level_id, subject_id, subject_name, bank_ids_json, year_label, exam_look, "
    "practice_mode, instant_feedback, status, total_questions, answered_count, correct_count, duration_seconds, "
    "remaining_seconds, elapsed_seconds, current_index, started_at, deadline_at, completed_at, updated_at";
// session_id comes first but repeats for each answer of a paper, so createStatement must not make
// it the key.
const char *const answerColumns =
    "session_id, question_id, order_index, selected_option, is_flagged, is_checked, is_correct, answered_at";

// The pack's tables. Student rows carry no password hash and no sign-in time; answer rows no
// local row id. Names differ from the store's, so writing a pack wakes no live query.
struct PackTable {
    // Also hashed by contentDigest and looked up by checkFile, so renaming a table makes packs
    // already written fail the check.
    const char *name;
    // Comma-separated names with no types, used both as the column definitions and as a SELECT
    // list.
    const char *columns;
};
// The digest walks this array in order. Reordering tables or columns changes the result for the
// same rows, and a new column cannot be read from a pack written without it; in both cases
// checkFile would call an existing pack damaged unless it handles the older layout.
const PackTable packTables[] = {
    {"pack_subjects", subjectColumns}, {"pack_banks", bankColumns},       {"pack_questions", questionColumns},
    {"pack_students", studentColumns}, {"pack_sessions", sessionColumns}, {"pack_answers", answerColumns},
};

// Turns the column list into a table definition by inserting the key mark before the first comma:
// "id, username, ..." becomes "id PRIMARY KEY, username, ...". Columns without a declared type
// make SQLite keep each value in the storage class it arrives with, which the digest depends on.
std::string createStatement(const PackTable &table)
{
    std::string columns = table.columns;
    // The first column is the key, except for answers, which are keyed by their session.
    if (std::string(table.name) != "pack_answers") columns.insert(columns.find(','), " PRIMARY KEY");
    return std::string("CREATE TABLE pack.") + table.name + " (" + columns + ")";
}

// SHA-256 of every row of the pack's tables, in table and row order, each cell with its
// type: SQLite's page checks miss a changed byte inside a value (a name, an answer's question
// id), so the header carries this and a reader recomputes it.
QByteArray contentDigest(Connection &c, const std::string &schema)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::string buffer; // cells gathered and hashed in blocks: a call per cell cost more than the hash
    // Twice the flush threshold of 65536 bytes, because the threshold is tested after a whole row
    // has been added; a very long row can still make the buffer grow.
    buffer.reserve(1 << 17);
    // Puts a five-byte head before the bytes: the storage class, then the length with its low byte
    // first. A length of 300 gives 44, 1, 0, 0. Without the length, the neighbouring cells "ab",
    // "c" and "a", "bc" would hash alike.
    const auto add = [&buffer](char storage, std::string_view bytes) {
        const auto size = quint32(bytes.size());
        const char head[5] = {storage, char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
        buffer.append(head, 5);
        buffer.append(bytes);
    };
    const auto flush = [&] {
        hash.addData(QByteArrayView(buffer.data(), qsizetype(buffer.size())));
        buffer.clear();
    };
    for (const PackTable &table : packTables) {
        // Marks where a table starts. SQLite's storage classes run from 1 to 5, so the tag 0
        // cannot be taken for a cell.
        add(0, table.name);
        // Row order is part of the digest, so it is pinned to rowid. The schema name is not
        // hashed, which lets the exporter hash "pack" and the reader hash "main" and get the same
        // result.
        auto st = c.prepare(std::string("SELECT ") + table.columns + " FROM " + schema + "." + table.name +
                            " ORDER BY rowid");
        const int columns = st.columnCount();
        while (st.step()) {
            for (int i = 0; i < columns; ++i) {
                const int storage = st.storageClass(i); // before utf8(), which may convert the value
                // NULL adds a head with length 0 and its own class, so it still differs from an
                // empty text.
                add(char(storage), storage == SQLITE_NULL ? std::string_view() : st.utf8(i));
            }
            if (buffer.size() >= (1 << 16)) flush();
        }
    }
    // Hashes what is left below the threshold; for a small pack this is the one call that feeds
    // the hash.
    flush();
    return hash.result().toHex();
}

// These words are stored in the header and compared on reading, so changing one makes packs
// already written look like foreign files.
QString kindName(Kind kind)
{
    return kind == Kind::Banks ? QStringLiteral("banks") : QStringLiteral("results");
}

// Used where a pack's id is already taken in the local store by a different bank, question or
// student.
QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

UserError notAPack()
{
    return UserError(QStringLiteral("This file is not an Orvane pack; choose a .orvpack file made by Export Results "
                                    "Pack or Export Banks."));
}

UserError damaged()
{
    return UserError(
        QStringLiteral("This pack file is damaged and was not imported; export it again on the computer it came from."));
}

// Used for a pack that passes checkFile but whose rows refer to something neither it nor this
// store holds. It is thrown inside the merge transaction, as the promise "was not imported"
// depends on nothing being committed.
UserError incomplete(const QString &what)
{
    return UserError(QStringLiteral("This pack is incomplete (%1) and was not imported; export it again on the "
                                    "computer it came from.")
                         .arg(what));
}

// Call this after the transaction has ended: SQLite will not detach a database that is still part
// of one.
void detach(Connection &c)
{
    try {
        // Errors stop here because callers also detach while handling another exception, and a
        // throw would replace the one they are about to pass on.
        c.execScript("DETACH DATABASE pack");
    } catch (const db::DatabaseError &) {
        // Not attached: the ATTACH itself failed.
    }
}

// Expects SQL with a single parameter that selects a constant such as 1; the answer rests on
// whether a row came back, not on its value.
bool exists(Connection &c, const std::string &sql, const QString &id)
{
    return c.scalar<qint64>(sql, id).has_value();
}

// ---- Export ----------------------------------------------------------------------------

void fillResults(Connection &c, const ExportRequest &r, ExportResult &out)
{
    // A null ?2 switches the date condition off, and a paper completed exactly at `since` is
    // included. The INSERT names no columns, so it relies on the pack table having been created
    // from the same list.
    c.execute(std::string("INSERT INTO pack.pack_sessions SELECT ") + sessionColumns +
                  " FROM main.exam_sessions WHERE status = ?1 AND (?2 IS NULL OR completed_at >= ?2) "
                  "ORDER BY completed_at, id",
              sessionstatus::completed, r.since);
    out.sessions = int(c.scalar<qint64>("SELECT count(*) FROM pack.pack_sessions").value_or(0));
    // Tested before the other tables are filled, since they all derive from pack_sessions. The
    // throw leaves the transaction, and buildPack then drops the scratch file.
    if (out.sessions == 0)
        throw UserError(r.since ? QStringLiteral("No papers were completed on this computer since %1; there is "
                                                 "nothing to put in a pack.")
                                      .arg(r.since->toString(QStringLiteral("d MMM yyyy")))
                                : QStringLiteral("There are no completed papers on this computer to put in a pack."));
    // Starts from the sessions just copied, so answers of unpicked papers stay out. The columns
    // are written out with their alias and must follow the order of answerColumns.
    c.execute(std::string("INSERT INTO pack.pack_answers SELECT a.session_id, a.question_id, a.order_index, "
                          "a.selected_option, a.is_flagged, a.is_checked, a.is_correct, a.answered_at "
                          "FROM pack.pack_sessions s JOIN main.session_answers a ON a.session_id = s.id"));
    // Guest papers have a null student_id, which matches no account here; their guest_name travels
    // in the session row.
    c.execute(std::string("INSERT INTO pack.pack_students SELECT ") + studentColumns +
              " FROM main.student_users WHERE id IN (SELECT student_id FROM pack.pack_sessions)");
    // Whole banks, so the other computer can recognise a bank it already holds by its questions.
    c.execute(std::string("INSERT INTO pack.pack_banks SELECT ") + bankColumns +
              " FROM main.question_banks WHERE id IN (SELECT q.bank_id FROM main.questions q "
              "WHERE q.id IN (SELECT question_id FROM pack.pack_answers))");
}

// An empty list means the banks that are not archived. A bank named by id is taken even when it is
// archived.
void fillBanks(Connection &c, const ExportRequest &r)
{
    if (r.bankIds.isEmpty()) {
        c.execute(std::string("INSERT INTO pack.pack_banks SELECT ") + bankColumns +
                  " FROM main.question_banks WHERE is_archived = 0");
    } else {
        for (const QString &id : r.bankIds) {
            // An unknown id stops the export and is named in the message, instead of yielding a
            // pack that quietly lacks a bank.
            if (!exists(c, "SELECT 1 FROM main.question_banks WHERE id = ?", id))
                throw UserError(QStringLiteral("There is no question bank with the id \"%1\".").arg(id));
            // OR IGNORE lets the same id appear twice in the request: the second insert meets the
            // primary key and is skipped.
            c.execute(std::string("INSERT OR IGNORE INTO pack.pack_banks SELECT ") + bankColumns +
                          " FROM main.question_banks WHERE id = ?",
                      id);
        }
    }
    // Only the empty-list branch can end here without rows, when the store has no bank or just
    // archived ones; a named bank has either been added or thrown above.
    if (!c.scalar<qint64>("SELECT 1 FROM pack.pack_banks"))
        throw UserError(QStringLiteral("There are no active question banks on this computer to put in a pack."));
}

// ---- Checking a pack ----------------------------------------------------------------------

Header checkFile(const QString &path)
{
    // Goes from cheap tests to costly ones: is it a pack, is its version known, is its structure
    // sound, do its tables match the digest. Merge relies on this having passed, as it reads the
    // pack tables without looking for them first.
    Header header;
    try {
        Connection c(path, /*readOnly=*/true);
        // The first read: a file that is not a database fails here.
        QSet<QString> tables;
        for (auto st = c.prepare("SELECT name FROM sqlite_master WHERE type = 'table'"); st.step();)
            tables.insert(st.get<QString>(0));
        // A valid SQLite file made by some other program ends here, and so gets the "not a pack"
        // message, not the "damaged" one.
        if (!tables.contains(QStringLiteral("pack_header"))) throw notAPack();
        // content_sha256 is left out on purpose: naming it would make this statement fail on a
        // pack without that column.
        auto st = c.prepare("SELECT format_version, kind, computer_name, created_at FROM pack_header");
        if (!st.step()) throw notAPack();
        header.formatVersion = int(st.get<qint64>(0));
        const QString kind = st.get<QString>(1);
        header.computerName = st.get<QString>(2);
        header.createdAt = st.get<QDateTime>(3);
        // Tested before the kind: a newer pack may hold a kind this program does not know, and its
        // user should be told to update, not that the file is no pack.
        if (header.formatVersion > formatVersion)
            throw UserError(QStringLiteral("This pack was made by a newer version of Orvane; update Orvane on this "
                                           "computer before importing it."));
        if (header.formatVersion < 1 || (kind != kindName(Kind::Results) && kind != kindName(Kind::Banks)))
            throw notAPack();
        // Two names are left after the test above, so whatever is not "banks" is "results".
        header.kind = kind == kindName(Kind::Banks) ? Kind::Banks : Kind::Results;
        QStringList findings;
        // quick_check answers with the single row "ok" for a sound file and with one row per
        // problem otherwise, so the list must equal exactly that one entry.
        for (auto check = c.prepare("PRAGMA quick_check"); check.step();) findings << check.get<QString>(0);
        if (findings != QStringList{QStringLiteral("ok")}) throw damaged();
        for (const PackTable &table : packTables)
            if (!tables.contains(QLatin1String(table.name))) throw damaged();
        // Packs written before the digest existed have no such column; they get the checks above.
        bool hasDigest = false;
        // Column 1 of table_info holds the column's name.
        for (auto info = c.prepare("PRAGMA table_info(pack_header)"); info.step();)
            hasDigest = hasDigest || info.get<QString>(1) == QLatin1String("content_sha256");
        if (hasDigest) {
            // Once the column exists the digest is required: a header without a value is refused
            // just like one with a wrong value.
            const auto stored = c.scalar<QString>("SELECT content_sha256 FROM pack_header");
            if (!stored || stored->toLatin1() != contentDigest(c, "main")) throw damaged();
        }
    } catch (const db::DatabaseError &e) {
        // The low byte is the primary result code, so extended codes are matched too: 267, a kind
        // of SQLITE_CORRUPT, gives 11. Errors other than "not a database" count as damage,
        // including a failed read of a table or column.
        if ((e.code() & 0xff) == SQLITE_NOTADB) throw notAPack();
        throw damaged();
    }
    return header;
}

// ---- Merging ------------------------------------------------------------------------------

struct Merge {
    // The store's connection, with the checked pack attached as "pack" and a transaction open for
    // the whole of run().
    Connection &c;
    // Decides whether added subjects are switched on, whether added banks are archived and whether
    // papers are merged at all.
    Kind kind;
    // Becomes imported_at of the banks added; papers and students keep the times from the pack.
    QDateTime now;
    // Belongs to mergePack and must outlive this object; the stages below count into it as they
    // go.
    MergeSummary &summary;
    QHash<QString, QString> subjects; // pack id -> local id
    // Pack id to local id, filled by mergeBanks for banks added and banks recognised alike, and
    // read by localBankIds.
    QHash<QString, QString> banks;
    // Filled on demand by localStudent, so a student with many papers is looked up, and counted as
    // new, once.
    QHash<QString, QString> students;

    // A pack carries no table of levels, so a level unknown here could not be added. SQLite
    // evaluates the set operators from left to right: the three sources are united first and the
    // known levels then taken away. One unknown level is enough to stop, before anything is
    // inserted.
    void requireKnownLevels()
    {
        auto st = c.prepare("SELECT exam_level_id FROM pack.pack_subjects UNION SELECT exam_level_id FROM "
                            "pack.pack_banks UNION SELECT exam_level_id FROM pack.pack_sessions "
                            "EXCEPT SELECT id FROM main.exam_levels");
        if (st.step())
            throw UserError(QStringLiteral("This pack refers to the exam level \"%1\", which Orvane on this computer "
                                           "does not have; nothing was imported.")
                                .arg(st.get<QString>(0)));
    }

    // By id, then by level and name ignoring case; otherwise added (switched off when it only
    // comes with results, so practice does not change).
    void mergeSubjects()
    {
        // The name is lowered by Qt, because SQLite's own case-insensitive comparison folds ASCII
        // letters only.
        struct Local {
            QString id, level, lowerName;
        };
        QList<Local> local;
        for (auto st = c.prepare("SELECT id, exam_level_id, name FROM main.subjects ORDER BY rowid"); st.step();)
            local.append({st.get<QString>(0), st.get<QString>(1), st.get<QString>(2).toLower()});
        struct Incoming {
            QString id, level, name;
        };
        // Read to the end before the loop writes, so no statement is still open on the pack during
        // the inserts.
        QList<Incoming> incoming;
        for (auto st = c.prepare("SELECT id, exam_level_id, name FROM pack.pack_subjects"); st.step();)
            incoming.append({st.get<QString>(0), st.get<QString>(1), st.get<QString>(2)});
        for (const Incoming &s : incoming) {
            const QString lower = s.name.toLower();
            QString found;
            // Looks through the whole list for the id before names are considered, so an id match
            // beats a name match that stands earlier.
            for (const Local &l : local)
                if (l.id == s.id) found = l.id;
            // Stops at the first match, which is the local subject with the lowest rowid.
            for (qsizetype i = 0; found.isEmpty() && i < local.size(); ++i)
                if (local[i].level == s.level && local[i].lowerName == lower) found = local[i].id;
            if (found.isEmpty()) {
                // ?2 takes the place of is_active: 1 for a pack of banks, 0 for a pack of results.
                c.execute(std::string("INSERT INTO main.subjects (") + subjectColumns +
                              ") SELECT id, exam_level_id, name, code, category, is_core, ?2, default_duration_minutes "
                              "FROM pack.pack_subjects WHERE id = ?1",
                          s.id, kind == Kind::Banks);
                found = s.id;
                // Lets a later subject of the same pack match this one. If "Biology" was just
                // added, "BIOLOGY" at the same level maps to it and no second row appears.
                local.append({s.id, s.level, lower});
            }
            subjects.insert(s.id, found);
        }
    }

    // Needs mergeSubjects to have run. A subject the pack does not carry is accepted if the store
    // has it under the same id; otherwise the import stops.
    QString localSubject(const QString &packId)
    {
        if (const auto it = subjects.constFind(packId); it != subjects.cend()) return *it;
        if (!exists(c, "SELECT 1 FROM main.subjects WHERE id = ?", packId))
            throw incomplete(QStringLiteral("a subject is missing"));
        return packId;
    }

    // The map lives in a temporary table and not in a hash so that mergeSessions can translate the
    // answers with one join. A repeated pack id takes the latest mapping.
    void mapQuestion(const QString &packId, const QString &localId)
    {
        c.execute("INSERT OR REPLACE INTO temp.pack_map_questions (pack_id, local_id) VALUES (?, ?)", packId, localId);
    }

    // The local bank holding the same questions: the same bank by id, or one imported from the
    // same file here (same subject, level, class, year and question texts in order).
    bool mapToLocalBank(const QString &bankId, const QString &subjectId, const QString &level,
                        const QString &classLevel, int year, const QStringList &packIds, const QStringList &texts)
    {
        // The id alone is not enough: every question of the pack's bank must be in the local bank
        // under its own id. With 40 in the pack and 39 found, this fails and the comparison by
        // text below decides. Extra local questions do not prevent a match.
        if (exists(c, "SELECT 1 FROM main.question_banks WHERE id = ?", bankId) &&
            c.scalar<qint64>("SELECT count(*) FROM pack.pack_questions p JOIN main.questions q ON q.id = p.id "
                             "AND q.bank_id = ?1 WHERE p.bank_id = ?1",
                             bankId)
                    .value_or(0) == packIds.size()) {
            for (const QString &id : packIds) mapQuestion(id, id);
            banks.insert(bankId, bankId);
            return true;
        }
        // Banks in use come before archived ones, and later imports before earlier ones, so the
        // first match is the copy most likely to be practised here.
        QStringList candidates;
        {
            auto st = c.prepare("SELECT id FROM main.question_banks WHERE subject_id = ? AND exam_level_id = ? "
                                "AND class_level = ? AND year = ? ORDER BY is_archived, imported_at DESC");
            st.bindAll(subjectId, level, classLevel, year);
            while (st.step()) candidates << st.get<QString>(0);
        }
        for (const QString &candidate : candidates) {
            QStringList localIds, localTexts;
            auto st = c.prepare("SELECT id, question_text FROM main.questions WHERE bank_id = ? ORDER BY order_index");
            st.bindAll(candidate);
            while (st.step()) {
                localIds << st.get<QString>(0);
                localTexts << st.get<QString>(1);
            }
            // Equal lists have equal length, which is what makes the pairing by index below valid.
            // A single changed character or a different order rules the candidate out.
            if (localTexts != texts) continue;
            for (qsizetype i = 0; i < packIds.size(); ++i) mapQuestion(packIds[i], localIds[i]);
            banks.insert(bankId, candidate);
            return true;
        }
        return false;
    }

    // Runs after mergeSubjects, whose map it needs, and before mergeSessions, which needs its bank
    // and question maps.
    void mergeBanks()
    {
        struct Incoming {
            QString id, subjectId, level, classLevel, title;
            int year;
        };
        // title stands before year in Incoming, which is why column 5 is read ahead of column 4.
        QList<Incoming> incoming;
        for (auto st = c.prepare("SELECT id, subject_id, exam_level_id, class_level, year, title FROM pack.pack_banks "
                                 "ORDER BY rowid");
             st.step();)
            incoming.append({st.get<QString>(0), st.get<QString>(1), st.get<QString>(2), st.get<QString>(3),
                             st.get<QString>(5), st.get<int>(4)});
        for (const Incoming &b : incoming) {
            const QString subjectId = localSubject(b.subjectId);
            QStringList packIds, texts;
            {
                auto st = c.prepare("SELECT id, question_text FROM pack.pack_questions WHERE bank_id = ? "
                                    "ORDER BY order_index");
                st.bindAll(b.id);
                while (st.step()) {
                    packIds << st.get<QString>(0);
                    texts << st.get<QString>(1);
                }
            }
            // Also protects mapToLocalBank: with no questions its count test would be 0 == 0, and
            // a bank would pass as present on its id alone.
            if (packIds.isEmpty()) throw incomplete(QStringLiteral("the bank \"%1\" has no questions").arg(b.title));
            // A recognised bank is left as it is here; texts, keys and archived state from the
            // pack are not copied over it.
            if (mapToLocalBank(b.id, subjectId, b.level, b.classLevel, b.year, packIds, texts)) {
                summary.banksPresent << b.title;
                continue;
            }
            // Added under the pack's ids where they are free, so the same pack maps by id next time.
            const QString bankId = exists(c, "SELECT 1 FROM main.question_banks WHERE id = ?", b.id) ? newUuid() : b.id;
            // ?4 is the number of questions found in the pack, not the count its bank row claims.
            // ?5 archives a bank that merely accompanies results, so it can back up the answers
            // without being offered as a new active bank.
            c.execute(std::string("INSERT INTO main.question_banks (") + bankColumns +
                          ") SELECT ?2, ?3, exam_level_id, class_level, year, title, instructions, duration_minutes, "
                          "source_file_name, ?4, ?5, ?6 FROM pack.pack_banks WHERE id = ?1",
                      b.id, bankId, subjectId, int(packIds.size()), kind == Kind::Results, now);
            for (const QString &packId : packIds) {
                // Decided question by question: if one id is taken here, that question gets a new
                // one and the others keep theirs.
                const QString questionId =
                    exists(c, "SELECT 1 FROM main.questions WHERE id = ?", packId) ? newUuid() : packId;
                c.execute(std::string("INSERT INTO main.questions (") + questionColumns +
                              ") SELECT ?2, ?3, external_id, order_index, section, passage, question_text, options_json, "
                              "correct_option, explanation, topic, difficulty FROM pack.pack_questions WHERE id = ?1",
                          packId, questionId, bankId);
                // Recorded even when the id did not change, since answers reach the store through
                // this map.
                mapQuestion(packId, questionId);
            }
            // Follows the loop because the bank's questions have to be in the store first.
            db::passagekeys::fill(c, bankId);
            // A bank brought for practice switches its subject on, as an import does.
            if (kind == Kind::Banks) c.execute("UPDATE main.subjects SET is_active = 1 WHERE id = ?", subjectId);
            banks.insert(b.id, bankId);
            summary.banksAdded << b.title;
        }
    }

    // The local account of a pack student: the one with the same username, else a new account
    // that cannot sign in until its password is reset.
    QString localStudent(const QString &packId)
    {
        if (const auto it = students.constFind(packId); it != students.cend()) return *it;
        const auto username = c.scalar<QString>("SELECT username FROM pack.pack_students WHERE id = ?", packId);
        // The pack names a student without carrying the account, so the id is used as it stands if
        // this store knows it.
        if (!username) {
            if (!exists(c, "SELECT 1 FROM main.student_users WHERE id = ?", packId))
                throw incomplete(QStringLiteral("a student account is missing"));
            students.insert(packId, packId);
            return packId;
        }
        QString localId = c.scalar<QString>("SELECT id FROM main.student_users WHERE username = ?", *username)
                              .value_or(QString());
        // An existing account keeps its own name, class and password. For a new one the pack's id
        // is reused unless another username already holds it.
        if (localId.isEmpty()) {
            localId = exists(c, "SELECT 1 FROM main.student_users WHERE id = ?", packId) ? newUuid() : packId;
            c.execute("INSERT INTO main.student_users (id, username, display_name, class_level, password_hash, "
                      "created_at) SELECT ?2, username, display_name, class_level, ?3, created_at "
                      "FROM pack.pack_students WHERE id = ?1",
                      packId, localId, resetRequiredHash);
            ++summary.newStudents;
        }
        students.insert(packId, localId);
        return localId;
    }

    // Replaces the ids that mergeBanks mapped and leaves others alone: with A mapped to X,
    // ["A","B"] becomes ["X","B"].
    QString localBankIds(const QString &json)
    {
        // The last argument turns exceptions off; unreadable text gives a discarded value, which
        // is no array, so the stored text is returned unchanged.
        auto ids = nlohmann::json::parse(json.toStdString(), nullptr, false);
        if (!ids.is_array()) return json;
        for (auto &id : ids)
            if (id.is_string())
                id = banks.value(QString::fromStdString(id.get<std::string>()), QString::fromStdString(id.get<std::string>()))
                         .toStdString();
        return QString::fromStdString(ids.dump());
    }

    // Papers go in first, then their answers, then the scores, as each step works from the rows of
    // the one before. Papers already completed here are skipped and keep their local answers and
    // scores.
    void mergeSessions()
    {
        struct Incoming {
            QString id, status;
            std::optional<QString> studentId;
            QString subjectId, bankIdsJson;
        };
        QList<Incoming> incoming;
        for (auto st = c.prepare("SELECT id, status, student_id, subject_id, bank_ids_json FROM pack.pack_sessions "
                                 "ORDER BY rowid");
             st.step();)
            incoming.append({st.get<QString>(0), st.get<QString>(1), st.get<std::optional<QString>>(2),
                             st.get<QString>(3), st.get<QString>(4)});
        for (const Incoming &s : incoming) {
            if (s.status != sessionstatus::completed) continue; // packs carry finished papers only
            const auto local = c.scalar<QString>("SELECT status FROM main.exam_sessions WHERE id = ?", s.id);
            // An empty optional equals no status, so a paper unknown here falls through to the
            // insert.
            if (local == sessionstatus::completed) {
                ++summary.resultsPresent;
                continue;
            }
            // The paper was started here and finished elsewhere: the finished one wins.
            if (local) c.execute("DELETE FROM main.exam_sessions WHERE id = ?", s.id);
            const std::optional<QString> studentId = s.studentId ? std::optional(localStudent(*s.studentId)) : std::nullopt;
            // The status and the counts are copied from the pack; correct_count is provisional and
            // is counted again at the end. A subject without a mapping keeps the pack's id.
            c.execute(std::string("INSERT INTO main.exam_sessions (") + sessionColumns +
                          ") SELECT id, ?2, guest_name, exam_level_id, ?3, subject_name, ?4, year_label, exam_look, "
                          "practice_mode, instant_feedback, status, total_questions, answered_count, correct_count, "
                          "duration_seconds, remaining_seconds, elapsed_seconds, current_index, started_at, deadline_at, "
                          "completed_at, updated_at FROM pack.pack_sessions WHERE id = ?1",
                      s.id, studentId, subjects.value(s.subjectId, s.subjectId), localBankIds(s.bankIdsJson));
            // Marks the papers the steps below may touch.
            c.execute("INSERT INTO temp.pack_new_sessions (id) VALUES (?)", s.id);
            ++summary.resultsAdded;
        }
        // Answers on questions this computer already had under the same id need no bank of the pack.
        c.execute("INSERT OR IGNORE INTO temp.pack_map_questions (pack_id, local_id) SELECT DISTINCT a.question_id, "
                  "a.question_id FROM pack.pack_answers a JOIN temp.pack_new_sessions n ON n.id = a.session_id "
                  "JOIN main.questions q ON q.id = a.question_id");
        // The insert below joins through the question map, and an answer without a mapping would
        // drop out silently. Counting without that join first makes the loss visible.
        const qint64 expected = c.scalar<qint64>("SELECT count(*) FROM pack.pack_answers a JOIN temp.pack_new_sessions n "
                                                 "ON n.id = a.session_id")
                                    .value_or(0);
        c.execute(std::string("INSERT INTO main.session_answers (") + answerColumns +
                  ") SELECT a.session_id, m.local_id, a.order_index, a.selected_option, a.is_flagged, a.is_checked, "
                  "a.is_correct, a.answered_at FROM pack.pack_answers a JOIN temp.pack_new_sessions n "
                  "ON n.id = a.session_id JOIN temp.pack_map_questions m ON m.pack_id = a.question_id ORDER BY a.rowid");
        // changes() reports the latest statement, so this must directly follow the insert. With 50
        // answers expected and 48 inserted, the whole import is given up.
        if (c.changes() != expected) throw incomplete(QStringLiteral("some answers refer to questions it does not hold"));
        // Scored against this computer's keys, as a submission here scores: a key corrected on
        // one computer and not the other must not leave two scores for the same choice here.
        c.execute("UPDATE main.session_answers SET is_correct = COALESCE(selected_option = (SELECT q.correct_option "
                  "FROM main.questions q WHERE q.id = session_answers.question_id), 0) "
                  "WHERE session_id IN (SELECT id FROM temp.pack_new_sessions)");
        // Compares choices with keys itself and does not read is_correct, so both figures follow
        // the local keys. An unanswered question has a null choice, which equals no key and adds
        // nothing.
        rescoring::recountCorrectAnswers(c, "id IN (SELECT id FROM temp.pack_new_sessions)");
    }

    // The order is fixed by the maps: levels are checked before anything is written, banks need
    // subjects, papers need banks.
    void run()
    {
        c.execScript("CREATE TEMP TABLE pack_map_questions (pack_id TEXT PRIMARY KEY, local_id TEXT NOT NULL) "
                     "WITHOUT ROWID; CREATE TEMP TABLE pack_new_sessions (id TEXT PRIMARY KEY) WITHOUT ROWID");
        requireKnownLevels();
        mergeSubjects();
        mergeBanks();
        if (kind == Kind::Results) mergeSessions();
        // The connection outlives this merge, and the CREATE above would fail on the next one if
        // the tables were still there.
        c.execScript("DROP TABLE temp.pack_map_questions; DROP TABLE temp.pack_new_sessions");
    }
};

} // namespace

// Reads header.kind, so the header must be set first. The text for results gives the banks added
// but not those already present.
QString MergeSummary::text() const
{
    if (header.kind == Kind::Banks)
        return QStringLiteral("%1 bank(s) added, %2 already present.").arg(banksAdded.size()).arg(banksPresent.size());
    return QStringLiteral("%1 result(s) added, %2 already present, %3 new student account(s), %4 bank(s) added.")
        .arg(resultsAdded)
        .arg(resultsPresent)
        .arg(newStudents)
        .arg(banksAdded.size());
}

QString computerName()
{
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("Unnamed computer") : name;
}

// Works on the calling thread and needs a connection on which no schema called "pack" is attached.
ExportResult buildPack(Connection &c, const ExportRequest &request)
{
    // The folder is deleted when this object goes out of scope, which is why the result carries
    // the bytes and not a path.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw UserError(QStringLiteral("The pack could not be prepared: the temporary folder %1 cannot be written.")
                            .arg(QDir::toNativeSeparators(QDir::tempPath())));
    const QString path = dir.filePath(QStringLiteral("export.orvpack"));
    ExportResult out;
    c.execute("ATTACH DATABASE ? AS pack", path);
    try {
        // A scratch file that is thrown away on any failure needs no journal.
        c.execScript("PRAGMA pack.journal_mode = OFF; PRAGMA pack.synchronous = OFF; PRAGMA pack.application_id = " +
                     std::to_string(applicationId));
        // One transaction lets all the copies read the same state of the store, so answers,
        // questions and banks belong together.
        c.inTransaction([&] {
            c.execScript("CREATE TABLE pack.pack_header (format_version INTEGER NOT NULL, kind TEXT NOT NULL, "
                         "computer_name TEXT NOT NULL, created_at INTEGER NOT NULL, content_sha256 TEXT)");
            for (const PackTable &table : packTables) c.execScript(createStatement(table));
            // The digest stays NULL until the rows it covers have been written.
            c.execute("INSERT INTO pack.pack_header VALUES (?, ?, ?, ?, NULL)", formatVersion, kindName(request.kind),
                      request.computerName, request.now);
            if (request.kind == Kind::Results)
                fillResults(c, request, out);
            else
                fillBanks(c, request);
            // Takes its banks from pack_banks, so it must follow the fill step. For results this
            // brings the questions no paper used as well, which mapToLocalBank needs to compare
            // whole banks.
            c.execute(std::string("INSERT INTO pack.pack_questions SELECT ") + questionColumns +
                      " FROM main.questions WHERE bank_id IN (SELECT id FROM pack.pack_banks) ORDER BY bank_id, order_index");
            // The papers are asked too, so the subject of a paper travels even if none of its
            // banks did. In a pack of banks that half is empty.
            c.execute(std::string("INSERT INTO pack.pack_subjects SELECT ") + subjectColumns +
                      " FROM main.subjects WHERE id IN (SELECT subject_id FROM pack.pack_banks UNION "
                      "SELECT subject_id FROM pack.pack_sessions)");
            // Must come after the last row of the pack's tables. The header is not among the
            // tables hashed, so storing the digest in it does not change the digest.
            c.execute("UPDATE pack.pack_header SET content_sha256 = ?", QString::fromLatin1(contentDigest(c, "pack")));
            out.banks = int(c.scalar<qint64>("SELECT count(*) FROM pack.pack_banks").value_or(0));
            out.students = int(c.scalar<qint64>("SELECT count(*) FROM pack.pack_students").value_or(0));
        });
    } catch (...) {
        detach(c);
        throw;
    }
    // Closes SQLite's hold on the file before it is read back as plain bytes.
    detach(c);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("The pack could not be read back from the temporary folder (%1).")
                            .arg(file.errorString()));
    out.bytes = file.readAll();
    return out;
}

// The request is moved into the task, which may run after the caller's own copy has gone.
QFuture<ExportResult> exportPack(db::Database &database, ExportRequest request)
{
    return database.run([request = std::move(request)](Connection &c) { return buildPack(c, request); });
}

// Tests for a regular file first, so a wrong path or a folder gets its own message and not the one
// for a damaged pack. The store is not involved.
Header inspectPack(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw UserError(QStringLiteral("There is no pack file at %1.").arg(QDir::toNativeSeparators(path)));
    return checkFile(path);
}

MergeSummary mergePack(Connection &c, const QString &path, const QDateTime &now)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw UserError(QStringLiteral("There is no pack file at %1.").arg(QDir::toNativeSeparators(path)));
    // Merged from a copy: a stick pulled out half-way cannot break the merge, and the
    // teacher's file is never touched.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("import.orvpack"));
    // The folder is tested first, so no copy is attempted into one that could not be made.
    if (!dir.isValid() || !QFile::copy(path, copy))
        throw UserError(QStringLiteral("The pack file %1 could not be read.").arg(QDir::toNativeSeparators(path)));
    MergeSummary summary;
    // Checks the copy and not the file that was picked, so the bytes examined are the bytes
    // merged. It also supplies the kind that Merge needs.
    summary.header = checkFile(copy);
    c.execute("ATTACH DATABASE ? AS pack", copy);
    try {
        c.inTransaction([&] {
            // The three empty braces are the id maps, which start afresh with every merge.
            Merge merge{c, summary.header.kind, now, summary, {}, {}, {}};
            merge.run();
        });
    } catch (const db::DatabaseError &e) {
        detach(c);
        // A pack whose rows break the store's rules was not made by Orvane as it is now.
        if ((e.code() & 0xff) == SQLITE_CORRUPT || (e.code() & 0xff) == SQLITE_CONSTRAINT) throw damaged();
        // Other database errors, such as a full disk, say nothing about the pack and go on
        // unchanged.
        throw;
    } catch (...) {
        detach(c);
        throw;
    }
    detach(c);
    return summary;
}

// Path and time are captured by value because the task may outlast the references passed in.
QFuture<MergeSummary> importPack(db::Database &database, const QString &path, const QDateTime &now)
{
    return database.run([path, now](Connection &c) { return mergePack(c, path, now); });
}

} // namespace orvane::pack
