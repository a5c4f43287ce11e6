/*
 * Wraps one prepared statement through its whole cycle. The constructor compiles it through
 * SQLiteDatabase, bind fills the parameters, exec or nextRow steps it, column reads the current
 * row, and reset makes it ready for new values. Once stepping has begun, reset must come before
 * the next bind, which SQLite otherwise refuses as misuse.
 */
#include "SQLiteStatement.h"

#include "DataLayerException.h"
#include "SQLiteDatabase.h"
#include "SQLiteFailure.h"
#include "SQLiteResultCode.h"

#include <QDebug>

#include <sqlite3.h>

using sqlite_kit_impl::where;

namespace {

QByteArray columnBytes(sqlite3_stmt *statement, int index)
{
    // The pointer first, then its length: the length then describes the
    // form the pointer has. For a BLOB these are its bytes, for other
    // values their text.
    const void *data = sqlite3_column_blob(statement, index);
    const int size = sqlite3_column_bytes(statement, index);
    // A NULL and a zero-length BLOB both give a null pointer here, so both come back as an empty
    // array.
    if (data == nullptr || size <= 0)
        return QByteArray();
    // The bytes are copied because SQLite's buffer lasts only until the next step, reset, finalize
    // or type conversion of that column.
    return QByteArray(static_cast<const char *>(data), size);
}

} // namespace

SQLiteStatement::SQLiteStatement(const QString &sql, SQLiteDatabase *database)
    : m_database(database)
    , m_sqlStatement(database->prepareStmt(sql))
{
}

SQLiteStatement::~SQLiteStatement()
{
    // sqlite3_finalize returns the error of the latest failed step, so a failure already raised by
    // exec or nextRow may be logged again here; the statement is freed regardless.
    const SQLiteResultCode finalized(sqlite3_finalize(m_sqlStatement));
    if (finalized.isError())
        qCritical() << finalized.errorText();
}

void SQLiteStatement::bind(int index, const QByteArray &value)
{
    // constData() is never null, so an empty array binds a zero-length BLOB, not NULL.
    const SQLiteResultCode result(sqlite3_bind_blob64(m_sqlStatement, index, value.constData(),
                                                      sqlite3_uint64(value.size()), SQLITE_TRANSIENT));
    if (result.isError())
        throw DataLayerException(where("SQLiteStatement::bind", __LINE__), result.errorText());
}

void SQLiteStatement::bind(int index, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // The length counts UTF-8 bytes, not characters: "é" is one QChar but binds as 2.
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when this
    // method returns.
    const SQLiteResultCode result(sqlite3_bind_text64(m_sqlStatement, index, utf8.constData(),
                                                      sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8));
    if (result.isError())
        throw DataLayerException(where("SQLiteStatement::bind", __LINE__), result.errorText());
}

void SQLiteStatement::bind(int index, int value)
{
    const SQLiteResultCode result(sqlite3_bind_int(m_sqlStatement, index, value));
    if (result.isError())
        throw DataLayerException(where("SQLiteStatement::bind", __LINE__), result.errorText());
}

void SQLiteStatement::bind(int index, qint64 value)
{
    const SQLiteResultCode result(sqlite3_bind_int64(m_sqlStatement, index, value));
    if (result.isError())
        throw DataLayerException(where("SQLiteStatement::bind", __LINE__), result.errorText());
}

void SQLiteStatement::bind(int index, bool value)
{
    // SQLite has no boolean storage type, so true is stored as 1 and false as 0; the bool overload
    // of column turns any non-zero value back into true.
    const SQLiteResultCode result(sqlite3_bind_int(m_sqlStatement, index, value ? 1 : 0));
    if (result.isError())
        throw DataLayerException(where("SQLiteStatement::bind", __LINE__), result.errorText());
}

void SQLiteStatement::exec()
{
    // Compared with SQLITE_DONE directly, because isError also accepts SQLITE_ROW and would let a
    // statement that yields a row pass.
    const int stepped = sqlite3_step(m_sqlStatement);
    if (stepped != SQLITE_DONE)
        throw DataLayerException(where("SQLiteStatement::exec", __LINE__), SQLiteResultCode(stepped).errorText());
}

bool SQLiteStatement::nextRow()
{
    const SQLiteResultCode stepped(sqlite3_step(m_sqlStatement));
    if (stepped.isError())
        throw DataLayerException(where("SQLiteStatement::nextRow", __LINE__), stepped.errorText());
    // After false, a further call without reset would run the statement again from its start.
    return stepped.code() == SQLITE_ROW;
}

void SQLiteStatement::reset()
{
    // The statement is rewound even when this raises, since the code reports the previous step's
    // failure. Bound values survive a reset until they are bound anew.
    const SQLiteResultCode result(sqlite3_reset(m_sqlStatement));
    if (result.isError())
        throw DataLayerException(where("SQLiteStatement::reset", __LINE__), result.errorText());
}

void SQLiteStatement::resetWithoutRaising() noexcept
{
    sqlite3_reset(m_sqlStatement);
}

QString SQLiteStatement::sql() const
{
    // This text keeps its parameter placeholders; bound values are not filled in.
    return QString::fromUtf8(sqlite3_sql(m_sqlStatement));
}

void SQLiteStatement::column(int index, qint64 *value) const
{
    *value = sqlite3_column_int64(m_sqlStatement, index);
}

// Only the low 32 bits are kept: a stored 4294967297 reads as 1. Use the qint64 overload for
// values that may exceed int.
void SQLiteStatement::column(int index, int *value) const
{
    *value = sqlite3_column_int(m_sqlStatement, index);
}

void SQLiteStatement::column(int index, bool *value) const
{
    *value = sqlite3_column_int(m_sqlStatement, index) != 0;
}

void SQLiteStatement::column(int index, QByteArray *value) const
{
    *value = columnBytes(m_sqlStatement, index);
}

void SQLiteStatement::column(int index, QString *value) const
{
    *value = QString::fromUtf8(columnBytes(m_sqlStatement, index));
}
