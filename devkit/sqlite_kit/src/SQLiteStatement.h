#pragma once

#include <QByteArray>
#include <QString>

class SQLiteDatabase;
struct sqlite3_stmt;

// One prepared statement, finalized on destruction. Values reach it only
// through bind, so outside input never becomes part of the SQL text.
class SQLiteStatement
{
public:
    // Prepares at once; raises what SQLiteDatabase::prepareStmt raises.
    SQLiteStatement(const QString &sql, SQLiteDatabase *database);
    // Finalizes; a failure reported there is logged, never raised.
    ~SQLiteStatement();

    SQLiteStatement(const SQLiteStatement &) = delete;
    SQLiteStatement &operator=(const SQLiteStatement &) = delete;

    // index is 1-based. Texts and blobs are copied; empty ones bind as empty, never NULL.
    void bind(int index, const QByteArray &value);
    void bind(int index, const QString &value);
    void bind(int index, int value);
    void bind(int index, qint64 value);
    void bind(int index, bool value);
    // A string literal would otherwise silently bind as the bool true.
    void bind(int index, const char *value) = delete;

    // Steps once and expects the statement to be done; a row is a failure.
    void exec();
    // Steps once: true on a row, false when done.
    bool nextRow();
    void reset();

    // index is 0-based; NULL reads as 0, false or empty.
    void column(int index, qint64 *value) const;
    void column(int index, int *value) const;
    void column(int index, bool *value) const;
    void column(int index, QByteArray *value) const;
    void column(int index, QString *value) const;

private:
    friend class SQLiteStatementWrapper;

    // For a cursor's end of scope: after a failed step the reset repeats that
    // failure, which has already been raised once.
    void resetWithoutRaising() noexcept;
    // The text the statement was prepared from, for a second cursor's own copy.
    QString sql() const;

    SQLiteDatabase *m_database;
    sqlite3_stmt *m_sqlStatement;
    // A cursor over this statement is alive.
    bool m_inUse = false;
};
