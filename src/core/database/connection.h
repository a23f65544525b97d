#pragma once

#include "sqlvalue.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace orvane::db {

class Connection;

// A prepared statement in use. Borrowed from the connection's cache and handed back
// (reset, bindings cleared) when it goes out of scope. Only ever used on the worker.
class Statement {
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&) = delete;
    Statement(const Statement &) = delete;
    ~Statement();

    Statement &bind(int index, const SqlValue &value); // 1-based, like SQLite
    template <class... Args> Statement &bindAll(const Args &...args)
    {
        int i = 1;
        (bind(i++, toSql(args)), ...);
        return *this;
    }

    // Advances to the next row; false when there are no more.
    bool step();
    // Runs a statement that returns no rows (or ignores them).
    void run();

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] bool isNull(int column) const;
    // SQLite's storage class of the value (SQLITE_INTEGER ... SQLITE_NULL); read it before utf8().
    [[nodiscard]] int storageClass(int column) const;
    [[nodiscard]] SqlValue value(int column) const;
    // The column's text as SQLite holds it (UTF-8), valid until the next step: for scans of
    // many rows where a QString per cell would cost more than the read. Empty for NULL.
    [[nodiscard]] std::string_view utf8(int column) const;
    template <class T> [[nodiscard]] T get(int column) const { return fromSql<T>(value(column)); }

private:
    friend class Connection;
    struct Entry;
    Statement(Connection *connection, Entry *entry, bool owned);

    Connection *m_connection;
    Entry *m_entry;
    bool m_owned;
};

// The one sqlite3 connection, owned by the database worker. Caches prepared statements
// per SQL text and records which tables the statements it runs read and write, so that
// live queries know when to run again.
class Connection {
public:
    // readOnly: for inspection tools; never creates the file.
    explicit Connection(const QString &path, bool readOnly = false);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    [[nodiscard]] bool wasCreated() const { return m_created; }
    [[nodiscard]] QString path() const { return m_path; }
    [[nodiscard]] sqlite3 *handle() const { return m_db; }

    Statement prepare(const std::string &sql);

    // Runs one statement with its arguments; returns nothing.
    template <class... Args> void execute(const std::string &sql, const Args &...args)
    {
        prepare(sql).bindAll(args...).run();
    }
    // Runs SQL text that may hold several statements (schema scripts, pragmas).
    void execScript(const std::string &sql);
    // Runs work between BEGIN IMMEDIATE and COMMIT on a connection that has no transaction
    // open; any exception rolls it back and goes on to the caller.
    void inTransaction(const std::function<void()> &work);
    // First column of the first row, or nothing when there is no row.
    template <class T, class... Args>
    std::optional<T> scalar(const std::string &sql, const Args &...args)
    {
        auto st = prepare(sql);
        st.bindAll(args...);
        if (!st.step() || st.isNull(0)) return std::nullopt;
        return st.get<T>(0);
    }

    [[nodiscard]] qint64 lastInsertRowId() const;
    [[nodiscard]] int changes() const;

    // Table bookkeeping, used by the worker around each job.
    void resetTracking();
    [[nodiscard]] QSet<QString> readTables() const { return m_read; }
    [[nodiscard]] QSet<QString> writtenTables() const { return m_written; }

    [[noreturn]] void fail(int rc) const;

private:
    friend class Statement;
    void release(Statement::Entry *entry, bool owned);
    void noteUse(const Statement::Entry &entry);

    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_created = false;
    std::unordered_map<std::string, std::unique_ptr<Statement::Entry>> m_cache;
    QSet<QString> m_read;
    QSet<QString> m_written;
};

} // namespace orvane::db
