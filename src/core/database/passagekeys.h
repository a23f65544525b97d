#pragma once

#include <QString>

#include <optional>

namespace orvane::db {

class Connection;

// A question's passage key groups the questions of one bank that share a comprehension
// passage, so drawing a paper never reads passage text: equal keys within a bank mean the
// same passage once white space is trimmed from both ends. 0 means no passage (none, or only
// white space); NULL means not keyed yet (rows written by an older version or by hand).
namespace passagekeys {

// Keys every question of the banks holding an unkeyed question (of that bank only, when one
// is given). Reads those banks' passages; the caller holds the transaction.
void fill(Connection &c, const std::optional<QString> &bankId = std::nullopt);

} // namespace passagekeys
} // namespace orvane::db
