#include "livelistfilter.h"

namespace orvane {

LiveListFilter::LiveListFilter(LiveListModel *source, QList<QByteArray> searchRoles, QObject *parent)
    : KeyedListModel(parent), m_source(source)
{
    for (const QByteArray &role : searchRoles) {
        const int field = source->field(role);
        Q_ASSERT_X(field >= 0, "LiveListFilter", role.constData());
        if (field >= 0) m_searchFields.append(field);
    }
    connect(source, &QAbstractItemModel::rowsInserted, this, &LiveListFilter::refilter);
    connect(source, &QAbstractItemModel::rowsRemoved, this, &LiveListFilter::refilter);
    connect(source, &QAbstractItemModel::rowsMoved, this, &LiveListFilter::refilter);
    connect(source, &QAbstractItemModel::modelReset, this, &LiveListFilter::refilter);
    connect(source, &QAbstractItemModel::layoutChanged, this, &LiveListFilter::refilter);
    connect(source, &QAbstractItemModel::dataChanged, this, &LiveListFilter::forwardDataChanged);
    refilter();
}

void LiveListFilter::setSearch(const QString &search)
{
    if (search == m_search) return;
    m_search = search;
    emit searchChanged();
    refilter();
}

void LiveListFilter::setPredicate(std::function<bool(const LiveListModel &, int)> accept)
{
    m_accept = std::move(accept);
    refilter();
}

bool LiveListFilter::accepts(int sourceRow, const QString &needle) const
{
    if (m_accept && !m_accept(*m_source, sourceRow)) return false;
    if (needle.isEmpty()) return true;
    const QVariantList &values = m_source->rows().at(sourceRow).values;
    for (int field : m_searchFields)
        if (values.value(field).toString().toLower().contains(needle)) return true;
    return false;
}

void LiveListFilter::refilter()
{
    if (!m_source) return;
    const QString needle = m_search.trimmed().toLower();
    QList<Entry> next;
    QHash<QString, int> sourceRows;
    for (int row = 0; row < m_source->count(); ++row) {
        sourceRows.insert(m_source->key(row), row);
        if (accepts(row, needle)) next.append({m_source->key(row), row});
    }
    // The source has already changed: point the shown rows at their new places before any
    // signal lets a view read them.
    for (Entry &entry : m_rows) entry.sourceRow = sourceRows.value(entry.key, -1);
    const int before = count();
    applyDiff(
        m_rows, std::move(next), [](const Entry &entry) -> const QString & { return entry.key; },
        [](const Entry &, const Entry &) { return QList<int>(); });
    if (count() != before) emit countChanged();
}

void LiveListFilter::forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles)
{
    // A change may let a row in or out of the filter.
    refilter();
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const int from = m_rows[row].sourceRow;
        if (from >= topLeft.row() && from <= bottomRight.row())
            emit dataChanged(index(int(row)), index(int(row)), roles);
    }
}

int LiveListFilter::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant LiveListFilter::data(const QModelIndex &index, int role) const
{
    if (!m_source || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int from = m_rows[index.row()].sourceRow;
    return from < 0 ? QVariant() : m_source->data(m_source->index(from), role);
}

QHash<int, QByteArray> LiveListFilter::roleNames() const
{
    return m_source ? m_source->roleNames() : QHash<int, QByteArray>();
}

} // namespace orvane
