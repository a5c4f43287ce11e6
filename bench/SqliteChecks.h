#pragma once

// What the benchmarks that fill a database through SQLite's own interface
// share: a failing call ends the program with SQLite's message, since a
// figure taken on a half-filled file would mislead.
#include <QByteArray>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

inline void checkSqlite(int code, sqlite3 *connection)
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(connection));
        std::abort();
    }
}

inline void execSql(sqlite3 *connection, const QByteArray &sql)
{
    checkSqlite(sqlite3_exec(connection, sql.constData(), nullptr, nullptr, nullptr), connection);
}
