#pragma once

#include "app/models/livelistfilter.h"
#include "app/models/livelistmodel.h"
#include "core/database/tables.h"

#include "core/database/livequery.h"
#include "core/database/tables.h"
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <QtQml/qqmlregistration.h>

namespace orvane {

class AdminRepository;
class Notices;

// The Students tab: the live account list with its search, the class change, the password
// reset and the deletion. Notices of work that ends after the tab closed are dropped.
class StudentsTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // All accounts, whatever the search.
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
    // Rows {studentId, initial, displayName, subtitle, classIndex, username, classLevel} of the
    // accounts the search lets through, by display name.
    Q_PROPERTY(orvane::LiveListFilter *students READ students CONSTANT)
    Q_PROPERTY(QStringList classLevels READ classLevels CONSTANT)
    Q_PROPERTY(bool resetOpen READ resetOpen NOTIFY dialogsChanged)
    Q_PROPERTY(QString resetTitle READ resetTitle NOTIFY dialogsChanged)
    Q_PROPERTY(QString resetUsername READ resetUsername NOTIFY dialogsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY dialogsChanged)
    Q_PROPERTY(QString confirmError READ confirmError NOTIFY dialogsChanged)
    Q_PROPERTY(bool deleteOpen READ deleteOpen NOTIFY dialogsChanged)
    Q_PROPERTY(QString deleteText READ deleteText NOTIFY dialogsChanged)

public:
    explicit StudentsTabController(QObject *parent = nullptr);
    struct Services {
        AdminRepository &repository;
        std::shared_ptr<db::LiveQuery<QList<db::StudentUser>>> students;
        Notices &notices;
    };
    StudentsTabController(Services services, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool failed() const;
    [[nodiscard]] int total() const;
    [[nodiscard]] QString searchText() const { return m_students->search(); }
    void setSearchText(const QString &text);
    [[nodiscard]] LiveListFilter *students() const { return m_students; }
    [[nodiscard]] QStringList classLevels() const;
    [[nodiscard]] bool resetOpen() const { return m_resetting.has_value(); }
    [[nodiscard]] QString resetTitle() const;
    [[nodiscard]] QString resetUsername() const;
    [[nodiscard]] QString passwordError() const { return m_passwordError; }
    [[nodiscard]] QString confirmError() const { return m_confirmError; }
    [[nodiscard]] bool deleteOpen() const { return m_deleting.has_value(); }
    [[nodiscard]] QString deleteText() const;

    // One row of the list.
    [[nodiscard]] static LiveListModel::Row row(const db::StudentUser &student);

    // Stores the class at that index of the class list at once.
    Q_INVOKABLE void changeClass(const QString &studentId, int classIndex);
    Q_INVOKABLE void openReset(const QString &studentId);
    // Checks both fields; the dialog closes and the reset starts only when both pass.
    Q_INVOKABLE void savePassword(const QString &password, const QString &confirmation);
    Q_INVOKABLE void cancelReset();
    Q_INVOKABLE void requestDelete(const QString &studentId);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();

signals:
    void changed();
    void dialogsChanged();

private:
    [[nodiscard]] std::optional<db::StudentUser> find(const QString &studentId) const;
    void notify(const QString &text);

    Services m_services;
    LiveListModel *m_accounts;
    // The search (trimmed, any case) is looked for in the name, the username and the class.
    LiveListFilter *m_students;
    std::optional<db::StudentUser> m_resetting;
    QString m_passwordError;
    QString m_confirmError;
    std::optional<db::StudentUser> m_deleting;
};

} // namespace orvane
