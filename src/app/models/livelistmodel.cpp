/*
 * Holds the list's rows with its loading, error and count state, and signals only real changes. A
 * new list enters through setRows, which drops repeated keys, hands the rest to applyDiff, then
 * reports the count and ends loading. Views read back through data, where a role number is an
 * offset into the row's values.
 */
#include "livelistmodel.h"

namespace orvane {

LiveListModel::LiveListModel(QList<QByteArray> roles, QObject *parent)
    : KeyedListModel(parent), m_roles(std::move(roles))
{
}

void LiveListModel::setLoading(bool loading)
{
    if (loading == m_loading) return;
    m_loading = loading;
    emit loadingChanged();
}

void LiveListModel::setError(const QString &error)
{
    if (error == m_error) return;
    m_error = error;
    emit errorChanged();
}

void LiveListModel::setRows(QList<Row> rows)
{
    // Keys must be unique before the diff, which identifies rows by key alone.
    QSet<QString> seen;
    rows.removeIf([&](const Row &row) {
        if (seen.contains(row.key)) return true;
        seen.insert(row.key);
        return false;
    });
    const int before = count();
    applyDiff(
        m_rows, std::move(rows), [](const Row &row) -> const QString & { return row.key; },
        [](const Row &old, const Row &next) {
            // Collects only the roles that differ: a change in the second value alone gives
            // firstRole + 1. A missing value reads as an invalid QVariant, so lists of unequal
            // length compare without overrun.
            QList<int> roles;
            for (qsizetype i = 0; i < std::max(old.values.size(), next.values.size()); ++i)
                if (old.values.value(i) != next.values.value(i)) roles.append(firstRole + int(i));
            return roles;
        });
    if (count() != before) emit countChanged();
    setLoading(false);
}

int LiveListModel::indexOf(const QString &key) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key) return int(i);
    return -1;
}

int LiveListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant LiveListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    // A role below firstRole, such as Qt::DisplayRole, gives a negative position, for which
    // value() returns an invalid QVariant.
    return m_rows[index.row()].values.value(role - firstRole);
}

QHash<int, QByteArray> LiveListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i) names.insert(firstRole + int(i), m_roles[i]);
    return names;
}

} // namespace orvane
