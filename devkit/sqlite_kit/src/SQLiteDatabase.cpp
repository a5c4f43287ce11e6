/*
 * Holds one SQLite connection: the constructor opens it, exec and prepareStmt run or compile SQL
 * on it, and the destructor closes it. Each result code passes through SQLiteResultCode, and
 * outside the destructor an error becomes a DataLayerException. Statements handed out by
 * prepareStmt should be finalized before this object is destroyed.
 */
#include "SQLiteDatabase.h"

#include "DataLayerException.h"
#include "SQLiteFailure.h"
#include "SQLiteResultCode.h"

#include <QDebug>

#include <sqlite3.h>

#include <limits>

using sqlite_kit_impl::where;

SQLiteDatabase::SQLiteDatabase(const QString &databaseFilePath)
    : m_databaseFilePath(databaseFilePath)
{
    // FULLMUTEX lets SQLite serialize calls from several threads on this connection. EXRESCODE
    // makes calls return extended codes, so a comparison with a primary code such as SQLITE_BUSY
    // must first mask the low byte.
    constexpr int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX
        | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_EXRESCODE;
    const QByteArray path = m_databaseFilePath.toUtf8();
    const SQLiteResultCode opened(sqlite3_open_v2(path.constData(), &m_sqliteConnection, flags, nullptr));
    if (opened.isError()) {
        // SQLite usually hands out a handle even when the open fails; it must still be released.
        sqlite3_close(m_sqliteConnection);
        throw DataLayerException(where("SQLiteDatabase::SQLiteDatabase", __LINE__),
                                 opened.errorText() + QLatin1String("; ") + m_databaseFilePath);
    }
    if (m_sqliteConnection == nullptr) {
        throw DataLayerException(where("SQLiteDatabase::SQLiteDatabase", __LINE__),
                                 QLatin1String("m_sqliteConnection == nullptr; ") + m_databaseFilePath);
    }
    // A database locked by another connection is waited for rather than failing at once.
    const SQLiteResultCode timeoutSet(sqlite3_busy_timeout(m_sqliteConnection, std::numeric_limits<int>::max()));
    if (timeoutSet.isError()) {
        // The destructor does not run when a constructor throws, so the handle has to be released
        // here.
        sqlite3_close(m_sqliteConnection);
        throw DataLayerException(where("SQLiteDatabase::SQLiteDatabase", __LINE__), timeoutSet.errorText());
    }
}

SQLiteDatabase::~SQLiteDatabase()
{
    // sqlite3_close answers SQLITE_BUSY and leaves the handle valid while a statement is
    // unfinalized, so the second close below can still use it.
    const SQLiteResultCode closed(sqlite3_close(m_sqliteConnection));
    if (closed.isError()) {
        qCritical() << closed.errorText();
        // Statements still alive keep the connection open; let SQLite free it
        // once the last of them is finalized instead of leaking it.
        sqlite3_close_v2(m_sqliteConnection);
    }
}

void SQLiteDatabase::exec(const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // Execution stops at the first failing statement; earlier ones keep their effect unless a
    // surrounding transaction is rolled back.
    const SQLiteResultCode result(sqlite3_exec(m_sqliteConnection, utf8.constData(), nullptr, nullptr, nullptr));
    if (result.isError())
        throw DataLayerException(where("SQLiteDatabase::exec", __LINE__), result.errorText() + QLatin1String("; ") + sql);
}

sqlite3_stmt *SQLiteDatabase::prepareStmt(const QString &sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *sqlStatement = nullptr;
    const SQLiteResultCode result(
        sqlite3_prepare_v3(m_sqliteConnection, utf8.constData(), -1, SQLITE_PREPARE_PERSISTENT, &sqlStatement, nullptr));
    if (result.isError()) {
        throw DataLayerException(where("SQLiteDatabase::prepareStmt", __LINE__),
                                 result.errorText() + QLatin1String("; ") + sql);
    }
    // Blank or comment-only text compiles without error to a null statement; raising here means
    // callers never receive null.
    if (sqlStatement == nullptr) {
        throw DataLayerException(where("SQLiteDatabase::prepareStmt", __LINE__),
                                 QLatin1String("sqlStatement == nullptr; ") + sql);
    }
    return sqlStatement;
}

bool SQLiteDatabase::isAutocommit() const
{
    return sqlite3_get_autocommit(m_sqliteConnection) != 0;
}
