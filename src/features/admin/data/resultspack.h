#pragma once

#include "core/database/database.h"

#include <QDateTime>
#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane::pack {

// A pack carries results or banks from one lab computer to another on a stick: an SQLite file
// (".orvpack") holding a one-row header and the rows, merged into the other computer's store
// without duplicates and without overwriting anything made there.

inline constexpr int formatVersion = 1;
inline const QString fileSuffix = QStringLiteral("orvpack");

// The password_hash of an account a pack brought in. It is no hash at all, so no password
// verifies against it: the account cannot sign in until a teacher resets its password.
inline const QString resetRequiredHash = QStringLiteral("!reset-required");
[[nodiscard]] inline bool needsPasswordReset(const QString &passwordHash)
{
    return passwordHash == resetRequiredHash;
}

enum class Kind { Results, Banks };

struct Header {
    int formatVersion = 0;
    Kind kind = Kind::Results;
    QString computerName;
    QDateTime createdAt;
};

struct ExportRequest {
    Kind kind = Kind::Results;
    // Results: only papers completed at or after this time.
    std::optional<QDateTime> since;
    // Banks: these banks; none named means every active bank.
    QStringList bankIds;
    QString computerName; // this computer's name, written into the header
    QDateTime now;
};

struct ExportResult {
    QByteArray bytes; // the whole pack file
    int sessions = 0;
    int students = 0;
    int banks = 0;
};

struct MergeSummary {
    Header header;
    int resultsAdded = 0;
    int resultsPresent = 0;
    int newStudents = 0;
    QStringList banksAdded;   // titles
    QStringList banksPresent; // titles of banks this computer already had

    // The sentence shown after the merge.
    [[nodiscard]] QString text() const;
};

// This computer's name, as packs made here are labelled.
[[nodiscard]] QString computerName();

// Builds the pack on the database worker (consistent with one read snapshot) and answers its
// bytes; the caller writes them where the user chose. Unknown bank ids are a UserError.
QFuture<ExportResult> exportPack(db::Database &database, ExportRequest request);
// The same work on a connection the caller owns (the worker), for the command-line tool.
ExportResult buildPack(db::Connection &c, const ExportRequest &request);

// Reads and checks the file without changing anything: a file that is not a pack, a pack of
// a newer format or a damaged one is refused with a UserError holding one sentence.
Header inspectPack(const QString &path);

// Checks the pack, then merges it in one transaction on the database worker: sessions by id
// (a local in-progress copy gives way to the completed one), students by username (new ones
// cannot sign in until their password is reset), banks and questions by id or by the same
// content, subjects by id or by level and name. Nothing is written when anything fails.
QFuture<MergeSummary> importPack(db::Database &database, const QString &path, const QDateTime &now);
MergeSummary mergePack(db::Connection &c, const QString &path, const QDateTime &now);

} // namespace orvane::pack
