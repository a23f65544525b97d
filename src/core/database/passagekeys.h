#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace orvane::db {

class Connection;

// A question's passage key groups the questions of one bank that share a comprehension
// passage, so drawing a paper never reads passage text: equal keys within a bank mean the
// same passage once white space is trimmed from both ends. 0 means no passage (none, or only
// white space); NULL means not keyed yet (rows written by an older version or by hand).
namespace passagekeys {

// Numbers the passages of one bank in question order: the first distinct trimmed passage
// gets 1, the next 2, and so on; no passage, or only white space, gets 0.
class Numbering {
public:
    qint64 keyFor(const std::optional<QString> &passage);

private:
    QHash<QString, qint64> m_keys;
    // Questions of one passage come one after another: most look-ups are the last one again.
    QString m_last;
    qint64 m_lastKey = 0;
};

// Keys every question of the banks holding an unkeyed question (of that bank only, when one
// is given). Reads those banks' passages; the caller holds the transaction.
void fill(Connection &c, const std::optional<QString> &bankId = std::nullopt);

} // namespace passagekeys
} // namespace orvane::db
