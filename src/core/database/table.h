#pragma once

#include "connection.h"

#include <QList>
#include <QStringList>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace orvane::db {

// A column of a partial-row record: either absent or set (possibly to null, for a
// nullable column whose type is std::optional).
template <class T> class Value {
public:
    Value() = default;
    template <class U>
        requires std::is_constructible_v<T, U> && (!std::is_same_v<std::decay_t<U>, Value>)
    Value(U &&value) : m_present(true), m_value(std::forward<U>(value)) {} // NOLINT

    [[nodiscard]] bool present() const { return m_present; }
    [[nodiscard]] const T &get() const { return m_value; }

private:
    bool m_present = false;
    T m_value{};
};

struct ColumnInfo {
    const char *name;
    bool required; // NOT NULL with no default: must be given on every insert
};

using ColumnValues = std::vector<std::pair<const char *, SqlValue>>;

enum class OnConflict { Abort, Ignore, Replace };

// Typed access to one table. Row is the immutable row type, Companion the partial-row
// record; both come from the column lists in tables.h.
template <class Row, class Companion> class Table {
public:
    constexpr Table(const char *name) : m_name(name) {}

    [[nodiscard]] const char *name() const { return m_name; }
    [[nodiscard]] static const std::vector<ColumnInfo> &columns() { return Row::columns(); }

    [[nodiscard]] static std::string columnList(const char *alias = nullptr)
    {
        std::string out;
        for (const auto &c : columns()) {
            if (!out.empty()) out += ", ";
            if (alias) out += std::string(alias) + ".";
            out += '"' + std::string(c.name) + '"';
        }
        return out;
    }

    // Inserts the set columns; refuses a record that lacks a required column before
    // SQLite sees it. Answers the new row id.
    qint64 insert(Connection &c, const Companion &row, OnConflict conflict = OnConflict::Abort) const
    {
        const ColumnValues values = row.setColumns();
        for (const auto &col : columns()) {
            if (!col.required) continue;
            const bool given = std::any_of(values.begin(), values.end(), [&](const auto &v) {
                return qstrcmp(v.first, col.name) == 0;
            });
            if (!given)
                throw InvalidDataError(std::string("Cannot insert into ") + m_name +
                                       ": the required column " + col.name + " is missing.");
        }
        std::string sql = conflict == OnConflict::Ignore    ? "INSERT OR IGNORE INTO "
                          : conflict == OnConflict::Replace ? "INSERT OR REPLACE INTO "
                                                            : "INSERT INTO ";
        std::string names, marks;
        for (const auto &[name, value] : values) {
            if (!names.empty()) {
                names += ", ";
                marks += ", ";
            }
            names += '"' + std::string(name) + '"';
            marks += '?';
        }
        sql += std::string(m_name) + " (" + names + ") VALUES (" + marks + ")";
        auto st = c.prepare(sql);
        int i = 1;
        for (const auto &[name, value] : values) st.bind(i++, value);
        st.run();
        return c.lastInsertRowId();
    }

    // Rows matching the SQL tail (a WHERE and/or ORDER BY clause, may be empty).
    template <class... Args>
    QList<Row> select(Connection &c, const std::string &tail = {}, const Args &...args) const
    {
        auto st = c.prepare("SELECT " + columnList() + " FROM " + m_name + " " + tail);
        st.bindAll(args...);
        QList<Row> rows;
        while (st.step()) rows.append(Row::fromStatement(st));
        return rows;
    }

    // Writes only the set columns of the rows matching where; answers the number changed.
    template <class... Args>
    int update(Connection &c, const Companion &row, const std::string &where, const Args &...args) const
    {
        const ColumnValues values = row.setColumns();
        if (values.empty()) return 0;
        std::string sets;
        for (const auto &[name, value] : values) {
            if (!sets.empty()) sets += ", ";
            sets += '"' + std::string(name) + "\" = ?";
        }
        auto st = c.prepare("UPDATE " + std::string(m_name) + " SET " + sets + " WHERE " + where);
        int i = 1;
        for (const auto &[name, value] : values) st.bind(i++, value);
        ((st.bind(i++, toSql(args))), ...);
        st.run();
        return c.changes();
    }

private:
    const char *m_name;
};

} // namespace orvane::db
