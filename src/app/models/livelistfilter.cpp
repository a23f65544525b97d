/*
 * Shows the rows of a source list that pass a search text and an optional predicate, in source
 * order. Each shown entry holds just a key and a source row number; data() reads the values
 * through from the source. Source signals, a new search and a new predicate all lead to
 * refilter(). It diffs by key when the source's rows have shifted, and otherwise merges by row
 * number, which relies on the stored numbers still being right.
 */
#include "livelistfilter.h"

#include <climits>

namespace orvane {

LiveListFilter::LiveListFilter(LiveListModel *source, QList<QByteArray> searchRoles, QObject *parent)
    : KeyedListModel(parent), m_source(source)
{
    for (const QByteArray &role : searchRoles) {
        const int field = source->field(role);
        Q_ASSERT_X(field >= 0, "LiveListFilter", role.constData());
        // Q_ASSERT_X is compiled out of release builds, where a role the source lacks is left out
        // of the search.
        if (field >= 0) m_searchFields.append(field);
    }
    const auto rowsMoved = [this] {
        // Set before refilter(), because the stored source row numbers no longer hold once rows
        // shift. dataChanged shifts no rows, so it leaves the flag alone.
        m_sourceMoved = true;
        refilter();
    };
    connect(source, &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(source, &QAbstractItemModel::rowsRemoved, this, rowsMoved);
    connect(source, &QAbstractItemModel::rowsMoved, this, rowsMoved);
    connect(source, &QAbstractItemModel::modelReset, this, rowsMoved);
    connect(source, &QAbstractItemModel::layoutChanged, this, rowsMoved);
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

// An empty function accepts every row. If the predicate reads outside state, a change there has no
// effect until something triggers refilter().
void LiveListFilter::setPredicate(std::function<bool(const LiveListModel &, int)> accept)
{
    m_accept = std::move(accept);
    refilter();
}

bool LiveListFilter::accepts(int sourceRow, const QString &needle) const
{
    if (m_accept && !m_accept(*m_source, sourceRow)) return false;
    // Without a search text the predicate alone decides, even when there are no search fields.
    if (needle.isEmpty()) return true;
    const QVariantList &values = m_source->rows().at(sourceRow).values;
    for (int field : m_searchFields)
        if (field < values.size() && values.at(field).toString().contains(needle, Qt::CaseInsensitive)) return true;
    return false;
}

void LiveListFilter::refilter()
{
    if (!m_source) return;
    // Trimmed only for matching, so m_search keeps the text as typed and a search of blanks
    // filters nothing out.
    const QString needle = m_search.trimmed().toLower();
    if (!m_sourceMoved) {
        narrowOrWiden(needle);
        return;
    }
    m_sourceMoved = false;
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
    // No roles are reported as changed, since an entry has no content of its own;
    // forwardDataChanged() passes content changes on.
    applyDiff(
        m_rows, std::move(next), [](const Entry &entry) -> const QString & { return entry.key; },
        [](const Entry &, const Entry &) { return QList<int>(); });
    if (count() != before) emit countChanged();
}

void LiveListFilter::narrowOrWiden(const QString &needle)
{
    // The source rows are where the shown ones point: old and new shown rows are both in
    // source order, so one merge by source row finds the runs to remove and to insert,
    // without looking up a single key (typing must not cost a hash of every row).
    QList<int> next;
    for (int row = 0; row < m_source->count(); ++row)
        if (accepts(row, needle)) next.append(row);
    const int before = count();
    qsizetype at = 0, from = 0;
    while (at < m_rows.size() || from < next.size()) {
        // INT_MAX stands for an exhausted list, so whatever is left on the other side falls into
        // one removal or one insertion.
        const auto nextRow = [&](qsizetype i) { return i < next.size() ? next[i] : INT_MAX; };
        // With rows 1, 3, 5 shown and 1, 2, 5 wanted: 1 matches, 2 is inserted before 3, 3 is
        // removed because it is below 5, and 5 matches.
        if (at < m_rows.size() && m_rows[at].sourceRow == nextRow(from)) {
            ++at;
            ++from;
        } else if (at < m_rows.size() && m_rows[at].sourceRow < nextRow(from)) {
            qsizetype last = at;
            while (last + 1 < m_rows.size() && m_rows[last + 1].sourceRow < nextRow(from)) ++last;
            beginRemoveRows({}, int(at), int(last));
            // at stays where it is, as the removal brings the next shown row to that position.
            m_rows.remove(at, last - at + 1);
            endRemoveRows();
        } else {
            const int upTo = at < m_rows.size() ? m_rows[at].sourceRow : INT_MAX;
            qsizetype last = from;
            while (last + 1 < next.size() && next[last + 1] < upTo) ++last;
            const qsizetype n = last - from + 1;
            beginInsertRows({}, int(at), int(at + n - 1));
            // Opening the whole gap at once shifts the rows behind it a single time; the loop then
            // fills the blank entries before endInsertRows() lets views read them.
            m_rows.insert(at, n, Entry{});
            for (qsizetype k = 0; k < n; ++k) m_rows[at + k] = {m_source->key(next[from + k]), next[from + k]};
            endInsertRows();
            at += n;
            from = last + 1;
        }
    }
    if (count() != before) emit countChanged();
}

void LiveListFilter::forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                        const QList<int> &roles)
{
    // A change may let a row in or out of the filter.
    refilter();
    // Runs after refilter(), so the range is compared with the rows now shown. A row that has just
    // been let in is reported too.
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
