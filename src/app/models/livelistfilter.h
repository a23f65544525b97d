#pragma once

#include "keyedlistmodel.h"
#include "livelistmodel.h"

#include <QPointer>

#include <functional>

#include <QtQml/qqmlregistration.h>

namespace orvane {

// The rows of a LiveListModel that pass a search and an optional predicate, in the same
// order. The rows themselves stay in the source: typing only changes which ones show, and
// every change reaches the view as inserts, removals, moves and dataChanged, never a reset.
class LiveListFilter : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists come from their screen's controller.")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)

public:
    // A row passes the search when the search (trimmed, any case) is in one of searchRoles.
    LiveListFilter(LiveListModel *source, QList<QByteArray> searchRoles, QObject *parent = nullptr);

    [[nodiscard]] int count() const { return int(m_rows.size()); }
    [[nodiscard]] QString search() const { return m_search; }
    void setSearch(const QString &search);
    // A further rule on the source's rows; call refilter() when what it reads changes.
    void setPredicate(std::function<bool(const LiveListModel &, int sourceRow)> accept);
    void refilter();

    [[nodiscard]] LiveListModel *source() const { return m_source; }
    [[nodiscard]] int sourceRow(int row) const { return m_rows.at(row).sourceRow; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void searchChanged();

private:
    struct Entry {
        QString key;
        int sourceRow;
    };
    [[nodiscard]] bool accepts(int sourceRow, const QString &needle) const;
    // refilter() when only the search or the rule changed.
    void narrowOrWiden(const QString &needle);
    void forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);

    QPointer<LiveListModel> m_source;
    QList<int> m_searchFields;
    std::function<bool(const LiveListModel &, int)> m_accept;
    QString m_search;
    QList<Entry> m_rows;
    // Whether the source's rows came, went or moved since the last refilter.
    bool m_sourceMoved = true;
};

} // namespace orvane
