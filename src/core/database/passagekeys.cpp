#include "passagekeys.h"

#include "connection.h"

#include <QHash>

namespace orvane::db::passagekeys {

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
    std::vector<Keyed> keyed;
    QString bank;
    QHash<QString, qint64> keys; // trimmed passage -> key, within the current bank
    while (st.step()) {
        const QString rowBank = st.get<QString>(1);
        if (rowBank != bank) {
            bank = rowBank;
            keys.clear();
        }
        qint64 key = 0;
        if (!st.isNull(2)) {
            const QString passage = st.get<QString>(2).trimmed();
            if (!passage.isEmpty()) {
                auto it = keys.constFind(passage);
                if (it == keys.cend()) it = keys.insert(passage, keys.size() + 1);
                key = *it;
            }
        }
        keyed.push_back({st.get<qint64>(0), key});
    }
    for (const Keyed &k : keyed)
        c.execute("UPDATE questions SET passage_key = ? WHERE rowid = ? AND passage_key IS NOT ?", k.key, k.rowId,
                  k.key);
}

} // namespace orvane::db::passagekeys
