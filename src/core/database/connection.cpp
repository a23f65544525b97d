/*
 * Wraps one SQLite connection and its prepared statements, turning error codes into exceptions.
 * prepare hands out a Statement from a cache keyed by the SQL text; the caller binds, steps and
 * reads, and the destructor gives the entry back for reuse. Along the way the connection collects
 * the tables read and written, from the authorizer at compile time and from the update hook as
 * rows change, until resetTracking clears them. Statements point back to their connection, so they
 * must be gone before it is destroyed.
 */
#include "connection.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <vector>

namespace orvane::db {

struct Statement::Entry {
    sqlite3_stmt *stmt = nullptr;
    // Filled once, when the SQL is compiled, and merged into the connection's sets at each use.
    QSet<QString> reads;
    QSet<QString> writes;
    bool inUse = false;
    // The UTF-8 of the texts bound to this use, kept until the statement is reset, so SQLite
    // reads them in place instead of taking a copy of each.
    std::vector<QByteArray> texts;
};

namespace {

// Borrowed pointers into the entry being prepared, needed only for the duration of that one call.
struct PrepareTables {
    QSet<QString> *reads;
    QSet<QString> *writes;
};

// SQLite reserves the prefix "sqlite_", seven characters, for its own tables such as
// sqlite_master; these are left out of the tracking.
bool isUserTable(const char *name)
{
    return name && qstrncmp(name, "sqlite_", 7) != 0;
}

// Learns at prepare time which tables a statement reads and writes.
int authorizer(void *data, int action, const char *a, const char *, const char *, const char *)
{
    auto *t = static_cast<PrepareTables *>(data);
    if (!t) return SQLITE_OK;
    switch (action) {
    case SQLITE_READ:
        if (isUserTable(a)) t->reads->insert(QString::fromUtf8(a));
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        if (isUserTable(a)) t->writes->insert(QString::fromUtf8(a));
        break;
    default:
        break;
    }
    // The callback only observes; any other answer would make SQLite deny or alter the statement.
    return SQLITE_OK;
}

// Also catches rows changed by cascades, which the authorizer may not name.
void updateHook(void *data, int, const char *, const char *table, sqlite3_int64)
{
    if (isUserTable(table)) static_cast<QSet<QString> *>(data)->insert(QString::fromUtf8(table));
}

} // namespace

Statement::Statement(Connection *connection, Entry *entry, bool owned)
    : m_connection(connection), m_entry(entry), m_owned(owned)
{
    m_entry->inUse = true;
    m_connection->noteUse(*m_entry);
}

Statement::Statement(Statement &&other) noexcept
    : m_connection(other.m_connection), m_entry(other.m_entry), m_owned(other.m_owned)
{
    // The moved-from statement must not release the entry a second time.
    other.m_entry = nullptr;
}

Statement::~Statement()
{
    if (m_entry) m_connection->release(m_entry, m_owned);
}

// Indexes start at 1, as in SQLite. Returns the statement so that calls can be chained.
Statement &Statement::bind(int index, const SqlValue &value)
{
    sqlite3_stmt *s = m_entry->stmt;
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(s, index);
    } else if (auto i = std::get_if<qint64>(&value)) {
        rc = sqlite3_bind_int64(s, index, *i);
    } else if (auto d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(s, index, *d);
    } else if (auto t = std::get_if<QString>(&value)) {
        // The vector may grow with later binds, but moving a QByteArray leaves its heap bytes
        // where they are, so the pointer given to SQLite holds.
        const QByteArray &utf8 = m_entry->texts.emplace_back(t->toUtf8());
        rc = sqlite3_bind_text(s, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    } else if (auto b = std::get_if<QByteArray>(&value)) {
        // Blobs, unlike texts, are not kept in the entry, so SQLite takes its own copy.
        rc = sqlite3_bind_blob(s, index, b->constData(), int(b->size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) m_connection->fail(rc);
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_entry->stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    m_connection->fail(rc);
}

void Statement::run()
{
    while (step()) {
    }
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_entry->stmt);
}

int Statement::storageClass(int column) const
{
    return sqlite3_column_type(m_entry->stmt, column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_entry->stmt, column) == SQLITE_NULL;
}

// The view points into SQLite's memory and ends with the next step or the release of the
// statement; copy what must last. NULL gives an empty view.
std::string_view Statement::utf8(int column) const
{
    // Fetched before the byte count, since this call may convert the value to UTF-8 and so change
    // its length.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_entry->stmt, column));
    return bytes ? std::string_view(bytes, size_t(sqlite3_column_bytes(m_entry->stmt, column))) : std::string_view();
}

SqlValue Statement::value(int column) const
{
    sqlite3_stmt *s = m_entry->stmt;
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(s, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, column)),
                                 sqlite3_column_bytes(s, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(s, column)),
                          sqlite3_column_bytes(s, column));
    default:
        return {};
    }
}

namespace {

// A folder that refuses new files would fail at the first write, after SQLite has made its
// journal and shared-memory files wherever it could: ask before opening instead.
bool folderAcceptsFiles(const QString &folder)
{
    // The probe file deletes itself when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".orvane-write-check-XXXXXX")));
    return probe.open();
}

} // namespace

Connection::Connection(const QString &path, bool readOnly) : m_path(path)
{
    // Asked before opening, which may create the file.
    m_created = !QFileInfo::exists(path);
    if (!readOnly && !folderAcceptsFiles(QFileInfo(path).absolutePath()))
        throw UnusableFileError(UnusableFileError::ReadOnly,
                                "the folder that holds it does not allow changes");
    // NOMUTEX drops SQLite's own locking on the connection, so two threads must not use it at the
    // same time.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                   (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        // The destructor does not run when a constructor throws, so the handle is closed here,
        // after its message has been copied.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError(message, rc);
    }
    if (!readOnly && sqlite3_db_readonly(m_db, "main") == 1) {
        // Checked before the first read, which would leave write-ahead-log files behind.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw UnusableFileError(UnusableFileError::ReadOnly, "the file is read-only");
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 5000);
    // The hook keeps the address of m_written, so the connection must stay where it is in memory.
    sqlite3_update_hook(m_db, updateHook, &m_written);
}

Connection::~Connection()
{
    // Statements go first: sqlite3_close refuses to close a connection that still has any.
    for (auto &[sql, entry] : m_cache) sqlite3_finalize(entry->stmt);
    m_cache.clear();
    sqlite3_close(m_db);
}

Statement Connection::prepare(const std::string &sql)
{
    auto it = m_cache.find(sql);
    // An entry in use is not shared, as a second user would reset the first one's position and
    // bindings.
    if (it != m_cache.end() && !it->second->inUse) return Statement(this, it->second.get(), false);

    auto entry = std::make_unique<Statement::Entry>();
    PrepareTables tables{&entry->reads, &entry->writes};
    // Set for this one compilation and removed right after it, because tables is a local variable.
    sqlite3_set_authorizer(m_db, authorizer, &tables);
    const int rc = sqlite3_prepare_v3(m_db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &entry->stmt, nullptr);
    sqlite3_set_authorizer(m_db, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(entry->stmt);
        fail(rc);
    }
    if (it != m_cache.end()) {
        // The cached copy is busy (a nested use of the same SQL): use a private one.
        return Statement(this, entry.release(), true);
    }
    // The map holds the entry by pointer, so its address stays valid as the map grows.
    Statement::Entry *raw = entry.get();
    m_cache.emplace(sql, std::move(entry));
    return Statement(this, raw, false);
}

void Connection::release(Statement::Entry *entry, bool owned)
{
    if (owned) {
        sqlite3_finalize(entry->stmt);
        delete entry;
        return;
    }
    sqlite3_reset(entry->stmt);
    sqlite3_clear_bindings(entry->stmt);
    entry->texts.clear(); // only now that SQLite no longer points into them
    entry->inUse = false;
}

// Tables count from the moment a statement is handed out, even if it is never stepped.
void Connection::noteUse(const Statement::Entry &entry)
{
    m_read.unite(entry.reads);
    m_written.unite(entry.writes);
}

// Runs any number of statements without passing through prepare, so the tables it reads are not
// noted; changed rows still reach the update hook.
void Connection::execScript(const std::string &sql)
{
    char *error = nullptr;
    const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw DatabaseError(message, rc);
    }
}

// Does not nest: a BEGIN inside a transaction fails.
void Connection::inTransaction(const std::function<void()> &work)
{
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through the work.
    execScript("BEGIN IMMEDIATE");
    try {
        work();
        execScript("COMMIT");
    } catch (...) {
        try {
            execScript("ROLLBACK");
        } catch (...) {
            // SQLite has already rolled back (it does on some errors).
        }
        // Passes on the error that stopped the work, not one from the rollback.
        throw;
    }
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

void Connection::resetTracking()
{
    m_read.clear();
    m_written.clear();
}

void Connection::fail(int rc) const
{
    std::string message = sqlite3_errmsg(m_db);
    // SQLite's text can be empty or "not an error" when the failure was not recorded on the
    // connection; the general text for rc is used then.
    if (message.empty() || message == "not an error") message = sqlite3_errstr(rc);
    throw DatabaseError(message, rc);
}

} // namespace orvane::db
