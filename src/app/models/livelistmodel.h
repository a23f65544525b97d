#pragma once

#include "keyedlistmodel.h"

#include "core/database/livequery.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <QtQml/qqmlregistration.h>

namespace orvane {

// A list for QML views: rows with a unique key and one value per role, named after the
// row's fields so a delegate declares `required property string title`. Each new list is
// applied as inserts, removals, moves and dataChanged keyed by the row's key, never as a
// reset, so a view keeps its scroll position, its delegates and their focus.
class LiveListModel : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists come from their screen's controller.")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row {
        QString key;
        QVariantList values; // in the order of the model's roles

        bool operator==(const Row &) const = default;
    };

    explicit LiveListModel(QList<QByteArray> roles, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString error() const { return m_error; }
    [[nodiscard]] int count() const { return int(m_rows.size()); }
    void setLoading(bool loading);
    void setError(const QString &error);

    // Brings the rows to these and ends loading; a repeated key keeps its first row only.
    void setRows(QList<Row> rows);
    [[nodiscard]] const QList<Row> &rows() const { return m_rows; }
    [[nodiscard]] QString key(int row) const { return m_rows.at(row).key; }
    // The role's position in a row's values, or -1.
    [[nodiscard]] int field(const QByteArray &role) const { return int(m_roles.indexOf(role)); }
    // The row with this key, or -1.
    Q_INVOKABLE int indexOf(const QString &key) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    static constexpr int firstRole = Qt::UserRole + 1;

signals:
    void loadingChanged();
    void errorChanged();
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<Row> m_rows;
    bool m_loading = true;
    QString m_error;
};

// Feeds model from a live list query: each result goes through toRow (const T & -> Row) and
// is applied to the rows already shown. The rows of the last good result stay while a
// failed run is reported through error.
template <class T, class ToRow>
void bindLiveList(LiveListModel *model, db::LiveQuery<QList<T>> *query, ToRow toRow)
{
    const auto apply = [model, query, toRow] {
        if (query->value() && !query->hasError()) {
            QList<LiveListModel::Row> rows;
            rows.reserve(query->value()->size());
            for (const T &item : *query->value()) rows.append(toRow(item));
            model->setRows(std::move(rows));
        }
        model->setError(query->error());
        // Last, so that whoever waits for the end of loading finds the rows in place.
        model->setLoading(query->loading());
    };
    QObject::connect(query, &db::LiveQueryBase::changed, model, apply);
    apply();
}

} // namespace orvane
