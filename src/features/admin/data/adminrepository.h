#pragma once

#include "core/database/database.h"
#include "core/database/tables.h"
#include "core/export/sessionresultrow.h"
#include "core/security/securerandom.h"
#include "core/utils/clock.h"
#include "core/utils/jsonbankparser.h"
#include "features/admin/data/banksummary.h"
#include "features/admin/data/itemstatistics.h"

#include <QFuture>

namespace orvane {

// Administration reads and writes: settings, question banks, the subject catalogue.
class AdminRepository {
public:
    explicit AdminRepository(db::Database &database, const Clock &clock = systemClock())
        : m_database(database), m_clock(clock) {}

    // Inserts the setting, or overwrites the value and updated_at of an existing key.
    QFuture<void> updateSetting(const QString &key, const QString &value);
    // Deletes the row of that key; a missing key is no error.
    QFuture<void> deleteSetting(const QString &key);

    // Admin PIN and recovery code (adminrepositorypin.cpp). A PIN is 4 to 8 ASCII digits
    // after trimming; a PIN breaking that fails with std::invalid_argument.
    static constexpr int recoveryCodeLength = 8;
    // A-Z without I and O, then 2-9: 32 characters that cannot be mistaken for each other.
    static inline const QString recoveryCodeAlphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    [[nodiscard]] static bool isValidAdminPin(const QString &trimmedPin);
    // A new code in its shown form, "XXXX-XXXX".
    [[nodiscard]] static QString generateRecoveryCode(RandomSource &random = secureRandom());
    // Trimmed, upper-cased, without white space or hyphens: the form that is hashed.
    [[nodiscard]] static QString normalizeRecoveryCode(const QString &code);

    QFuture<bool> hasAdminPin();
    QFuture<void> setAdminPin(const QString &pin);
    // False when no PIN is stored.
    QFuture<bool> verifyAdminPin(const QString &pin);
    // Stores the PIN and the hash of a new recovery code together; answers the code's shown
    // form, which is stored nowhere.
    QFuture<QString> setupAdminPinWithRecovery(const QString &pin);
    // Replaces the PIN when the code matches the stored recovery hash (which is kept).
    QFuture<bool> resetAdminPinWithRecoveryCode(const QString &newPin, const QString &code);

    // Question banks and the subject catalogue. Failures a user can correct are UserErrors.

    static constexpr int earliestBankYear = 1980;
    static constexpr int latestBankYear = 2100;
    // Where a parsed bank goes and under which name.
    struct BankChoice {
        QString examLevelId;
        QString classLevel;
        QString subjectName;
        int year = 0;
        int durationMinutes = 0;
        QString sourceFileName;
    };
    // Stores a valid parse result with all its questions in one transaction, under the
    // subject of that name at the level (re-activated, or created as an "Imported" subject);
    // the duration is clamped to 5..300; a year outside earliestBankYear..latestBankYear is
    // refused. Answers the stored bank row.
    QFuture<db::QuestionBank> importParsedBank(const JsonBankParseResult &result, BankChoice choice);
    struct NewSubject {
        QString examLevelId;
        QString name;
        QString code;
        QString category;
        int defaultDurationMinutes = 0;
    };
    // The subject of that name (ignoring case) at the level, re-activated if it was off, or a
    // new "custom_..." subject.
    QFuture<db::Subject> createCustomSubject(const NewSubject &subject);
    // Imports each bundled sample whose file name no bank carries yet, each in its own
    // transaction; answers how many this call imported.
    QFuture<int> importBundledSamples();
    // Resource paths of the bundled samples, in import order ("assets/samples/...").
    static const QStringList &bundledSamplePaths();

    // Every bank, archived ones too: newest year first, then newest import first.
    db::LiveQuery<QList<BankSummary>> *watchQuestionBanks(QObject *parent = nullptr);
    QFuture<QList<db::Question>> getQuestionsForBank(const QString &bankId);
    // A stored bank as a file would carry it (subject name, year, class, level, duration,
    // instructions; questions in order with their file ids), for export. An unknown id is a UserError.
    QFuture<JsonBankParseResult> readBankContent(const QString &bankId);
    // Ids of the banks imported from a file of that name, newest first.
    QFuture<QStringList> findBanksBySourceFile(const QString &fileName);
    // Sessions (any status) that drew at least one question from the bank.
    QFuture<int> countSessionsReferencingBank(const QString &bankId);
    // Deletes the bank with its questions when no session drew from it (true); otherwise
    // archives it so recorded results keep their questions (false).
    QFuture<bool> deleteOrArchiveQuestionBank(const QString &bankId);
    QFuture<void> restoreQuestionBank(const QString &bankId);

    // All subjects, core first, then by name; all exam levels by sort order.
    db::LiveQuery<QList<db::Subject>> *watchSubjects(QObject *parent = nullptr);
    db::LiveQuery<QList<db::ExamLevel>> *watchExamLevels(QObject *parent = nullptr);

    // Every student account, by display name.
    db::LiveQuery<QList<db::StudentUser>> *watchAllStudents(QObject *parent = nullptr);

    // Student accounts and branding (adminrepositorystudents.cpp). Failures a user can correct
    // are UserErrors and write nothing.
    static constexpr int minStudentPasswordLength = 4;
    static constexpr qsizetype maxLogoBytes = 1024 * 1024;
    static constexpr int maxLogoPixels = 4096; // per side
    QFuture<void> updateStudentClass(const QString &classLevel, const QString &studentId);
    // The password is hashed as typed (not trimmed).
    QFuture<void> resetStudentPassword(const QString &newPassword, const QString &studentId);
    // The student's sessions (with their answers) and the account, in one transaction.
    QFuture<void> deleteStudent(const QString &studentId);
    // Trimmed name (never blank); a blank motto deletes the stored one.
    QFuture<void> saveSchoolBranding(const QString &motto, const QString &name);
    // The sentence refusing these logo bytes, or empty when they may be stored.
    [[nodiscard]] static QString checkLogoBytes(const QByteArray &bytes);
    QFuture<void> saveSchoolLogoBytes(const QByteArray &bytes);
    QFuture<void> clearSchoolLogo();

    // Completed papers with their student (or guest values) and level, newest completion
    // first, then newest update (adminrepositoryresults.cpp).
    db::LiveQuery<QList<SessionResultRow>> *watchCompletedResults(QObject *parent = nullptr);
    // The same rows, read once on the worker (the command-line tool has no live values).
    static QList<SessionResultRow> readCompletedResults(db::Connection &c);
    // Item statistics and answer keys (adminrepositoryitems.cpp). An unknown bank, a number
    // outside the bank or a letter the question does not offer is a UserError.
    QFuture<itemstats::BankStatistics> getItemStatistics(const QString &bankId);
    struct AnswerKey {
        QString questionId;
        int number = 0;
        QString stem;
        QString key;
        QStringList letters;
        int completedPapers = 0; // completed papers holding the question: those a change re-scores
    };
    // Question number (order_index + 1) of the bank.
    QFuture<AnswerKey> getAnswerKey(const QString &bankId, int number);
    // In one transaction: the question's key, is_correct of its answer rows (those already
    // marked, and all of completed papers) and the score of every completed paper holding it.
    // Papers in progress score the new key when submitted. Answers the papers re-scored.
    QFuture<int> changeAnswerKey(const QString &bankId, int number, const QString &letter);

    // Flip one flag; an unknown id changes nothing.
    QFuture<void> toggleSubjectActive(const QString &subjectId, bool isActive);
    QFuture<void> toggleExamLevel(const QString &examLevelId, bool isEnabled);

private:
    db::Database &m_database;
    const Clock &m_clock;
};

} // namespace orvane
