#pragma once

#include <QByteArray>
#include <QString>

class SQLiteDatabase;
class SQLiteStatement;

// A cursor for one call over one statement: binds at the next '?' and reads
// the next column of the current row, so callers only keep the order.
class SQLiteStatementWrapper
{
public:
    // Over a long-lived statement, which is reset (never finalized) when the
    // cursor ends. While another cursor still uses that statement (a nested
    // call reaching the same text), this cursor prepares its own copy, so the
    // two never step, bind or reset each other's rows.
    explicit SQLiteStatementWrapper(SQLiteStatement *statement);
    // Over a statement of its own, prepared now and finalized when the cursor ends.
    SQLiteStatementWrapper(const QString &sql, SQLiteDatabase *database);
    ~SQLiteStatementWrapper();

    SQLiteStatementWrapper(const SQLiteStatementWrapper &) = delete;
    SQLiteStatementWrapper &operator=(const SQLiteStatementWrapper &) = delete;

    void bind(const QByteArray &value);
    void bind(const QString &value);
    void bind(int value);
    void bind(qint64 value);
    void bind(bool value);
    // A string literal would otherwise silently bind as the bool true.
    void bind(const char *value) = delete;

    void exec();
    // Steps to the next row, whose reading starts again at its first column.
    bool nextRow();

    qint64 columnInt64();
    int columnInt();
    bool columnBool();
    QByteArray columnByteArray();
    QString columnString();

private:
    template<typename T>
    void bindNext(const T &value);
    template<typename T>
    T readNext();

    SQLiteStatement *m_statement;
    int m_nextBindIndex = 1;
    int m_nextColumnIndex = 0;
    bool m_cached;
};
