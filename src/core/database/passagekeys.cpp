/*
 * Gives questions numeric keys for their passages. fill reads the affected banks in order, starts
 * a fresh Numbering whenever the bank changes, and writes the keys back after the scan.
 */
#include "passagekeys.h"

#include "connection.h"

#include <QHash>

namespace orvane::db::passagekeys {

qint64 Numbering::keyFor(const std::optional<QString> &passage)
{
    if (!passage) return 0;
    const QString trimmed = passage->trimmed();
    if (trimmed.isEmpty()) return 0;
    if (m_lastKey != 0 && trimmed == m_last) return m_lastKey;
    auto it = m_keys.constFind(trimmed);
    // The size before the insert gives the next key: passages "A", " A ", none, "B" get 1, 1, 0,
    // 2.
    if (it == m_keys.cend()) it = m_keys.insert(trimmed, m_keys.size() + 1);
    m_last = trimmed;
    m_lastKey = *it;
    return m_lastKey;
}

void fill(Connection &c, const std::optional<QString> &bankId)
{
    // A bank is keyed whole, so the keys of a bank never mix two numberings.
    auto st = c.prepare("SELECT rowid, bank_id, passage FROM questions WHERE bank_id IN "
                        "(SELECT DISTINCT bank_id FROM questions WHERE passage_key IS NULL "
                        "AND (?1 IS NULL OR bank_id = ?1)) "
                        "ORDER BY bank_id, order_index, rowid");
    st.bind(1, bankId ? SqlValue(*bankId) : SqlValue());
    struct Keyed {
        qint64 rowId;
        qint64 key;
    };
    // Collected first, so that no row is updated while the SELECT, which filters on passage_key,
    // is still stepping.
    std::vector<Keyed> keyed;
    QString bank;
    Numbering numbering; // within the current bank
    while (st.step()) {
        const QString rowBank = st.get<QString>(1);
        if (rowBank != bank) {
            bank = rowBank;
            numbering = Numbering();
        }
        keyed.push_back({st.get<qint64>(0), numbering.keyFor(st.get<std::optional<QString>>(2))});
    }
    // IS NOT skips rows that already hold the right key, yet still matches NULL, which <> would
    // not.
    for (const Keyed &k : keyed)
        c.execute("UPDATE questions SET passage_key = ? WHERE rowid = ? AND passage_key IS NOT ?", k.key, k.rowId,
                  k.key);
}

} // namespace orvane::db::passagekeys
