#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace orvane {

// A flat list model whose rows carry unique string keys. applyDiff brings the rows to a new
// list with removals, moves, inserts and dataChanged, never a reset, so a view keeps its
// delegates, its scroll position and its focus across updates.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Which positions of a sequence belong to one longest strictly increasing subsequence.
    [[nodiscard]] static QList<bool> longestIncreasing(const QList<qsizetype> &sequence);

protected:
    // keyOf(entry) -> QString; changedRoles(old, next) -> QList<int>, empty when the view need
    // not hear of it. Keys of next must be unique.
    template <class Entry, class KeyOf, class ChangedRoles>
    void applyDiff(QList<Entry> &rows, QList<Entry> next, KeyOf keyOf, ChangedRoles changedRoles)
    {
        QHash<QString, qsizetype> nextIndex;
        nextIndex.reserve(next.size());
        for (qsizetype i = 0; i < next.size(); ++i) nextIndex.insert(keyOf(next[i]), i);

        // Removals, back to front, one call per run of neighbouring rows.
        for (qsizetype last = rows.size() - 1; last >= 0; --last) {
            if (nextIndex.contains(keyOf(rows[last]))) continue;
            qsizetype first = last;
            while (first > 0 && !nextIndex.contains(keyOf(rows[first - 1]))) --first;
            beginRemoveRows({}, int(first), int(last));
            rows.remove(first, last - first + 1);
            endRemoveRows();
            last = first;
        }

        // Moves: the longest run of rows already in their new relative order stays put; each
        // other row moves once, to just after the row that precedes it in the new list.
        QList<qsizetype> order;
        order.reserve(rows.size());
        for (const Entry &row : rows) order.append(nextIndex.value(keyOf(row)));
        const QList<bool> stays = longestIncreasing(order);
        QSet<QString> existing, staying;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            existing.insert(keyOf(rows[i]));
            if (stays[i]) staying.insert(keyOf(rows[i]));
        }
        const auto position = [&](const QString &key) {
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (keyOf(rows[i]) == key) return i;
            return qsizetype(-1);
        };
        QString previous;
        bool hasPrevious = false;
        for (const Entry &entry : next) {
            const QString key = keyOf(entry);
            if (!existing.contains(key)) continue;
            if (!staying.contains(key)) {
                const qsizetype from = position(key);
                const qsizetype to = hasPrevious ? position(previous) + 1 : 0;
                if (to != from && to != from + 1) {
                    beginMoveRows({}, int(from), int(from), {}, int(to));
                    rows.move(from, to > from ? to - 1 : to);
                    endMoveRows();
                }
            }
            previous = key;
            hasPrevious = true;
        }

        // Inserts (one call per run) and changed rows, front to back.
        for (qsizetype i = 0; i < next.size();) {
            if (existing.contains(keyOf(next[i]))) {
                const QList<int> roles = changedRoles(rows[i], next[i]);
                rows[i] = std::move(next[i]);
                if (!roles.isEmpty()) emit dataChanged(index(int(i)), index(int(i)), roles);
                ++i;
                continue;
            }
            qsizetype last = i;
            while (last + 1 < next.size() && !existing.contains(keyOf(next[last + 1]))) ++last;
            beginInsertRows({}, int(i), int(last));
            for (qsizetype k = i; k <= last; ++k) rows.insert(k, std::move(next[k]));
            endInsertRows();
            i = last + 1;
        }
    }
};

} // namespace orvane
