/*
 * Forwards binds, steps and column reads to one SQLiteStatement and counts the positions itself,
 * marks from 1 and columns from 0. The statement is either borrowed, with its m_inUse flag set
 * while this cursor lives, or owned and deleted at the end.
 */
#include "SQLiteStatementWrapper.h"

#include "SQLiteStatement.h"

// m_statement is declared before m_cached, so it is already set when the comparison tells a
// borrowed statement from a copy.
SQLiteStatementWrapper::SQLiteStatementWrapper(SQLiteStatement *statement)
    : m_statement(statement->m_inUse ? new SQLiteStatement(statement->sql(), statement->m_database) : statement)
    , m_cached(m_statement == statement)
{
    if (m_cached)
        m_statement->m_inUse = true;
}

SQLiteStatementWrapper::SQLiteStatementWrapper(const QString &sql, SQLiteDatabase *database)
    : m_statement(new SQLiteStatement(sql, database))
    , m_cached(false)
{
}

SQLiteStatementWrapper::~SQLiteStatementWrapper()
{
    if (m_cached) {
        // Must not raise: a failed step has already raised its own exception.
        m_statement->resetWithoutRaising();
        // Cleared last, so the statement is already reset when another cursor can borrow it.
        m_statement->m_inUse = false;
    } else {
        delete m_statement;
    }
}

template<typename T>
void SQLiteStatementWrapper::bindNext(const T &value)
{
    // The index moves on only after the bind returned, so a raised failure leaves it at the same
    // mark.
    m_statement->bind(m_nextBindIndex, value);
    ++m_nextBindIndex;
}

template<typename T>
T SQLiteStatementWrapper::readNext()
{
    T value{};
    m_statement->column(m_nextColumnIndex, &value);
    ++m_nextColumnIndex;
    return value;
}

void SQLiteStatementWrapper::bind(const QByteArray &value)
{
    bindNext(value);
}

void SQLiteStatementWrapper::bind(const QString &value)
{
    bindNext(value);
}

void SQLiteStatementWrapper::bind(int value)
{
    bindNext(value);
}

void SQLiteStatementWrapper::bind(qint64 value)
{
    bindNext(value);
}

void SQLiteStatementWrapper::bind(bool value)
{
    bindNext(value);
}

void SQLiteStatementWrapper::exec()
{
    m_statement->exec();
}

bool SQLiteStatementWrapper::nextRow()
{
    m_nextColumnIndex = 0;
    return m_statement->nextRow();
}

qint64 SQLiteStatementWrapper::columnInt64()
{
    return readNext<qint64>();
}

int SQLiteStatementWrapper::columnInt()
{
    return readNext<int>();
}

bool SQLiteStatementWrapper::columnBool()
{
    return readNext<bool>();
}

QByteArray SQLiteStatementWrapper::columnByteArray()
{
    return readNext<QByteArray>();
}

QString SQLiteStatementWrapper::columnString()
{
    return readNext<QString>();
}
