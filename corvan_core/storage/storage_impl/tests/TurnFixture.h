#pragma once

#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "SqlStatementCache.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <memory>

namespace turn_fixture_sql {
constexpr SqlText InsertValue{"INSERT INTO t (v) VALUES (?)"};
constexpr SqlText CountValues{"SELECT COUNT (*) FROM t"};
} // namespace turn_fixture_sql

// A statement cache (and with it the transaction automator) on a database
// with one table t of unique values, and the means to run event-loop turns.
struct TurnFixture
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("turns.db"));
    std::unique_ptr<SQLiteDatabase> database = std::make_unique<SQLiteDatabase>(path);
    std::unique_ptr<SqlStatementCache> cache;

    TurnFixture()
    {
        database->exec(QStringLiteral("CREATE TABLE t (v INTEGER UNIQUE)"));
        cache = std::make_unique<SqlStatementCache>(database.get());
    }

    void insert(int value)
    {
        SQLiteStatementWrapper cursor(cache->statement(turn_fixture_sql::InsertValue));
        cursor.bind(value);
        cursor.exec();
    }

    qint64 count()
    {
        SQLiteStatementWrapper cursor(cache->statement(turn_fixture_sql::CountValues));
        return cursor.nextRow() ? cursor.columnInt64() : -1;
    }

    // What another connection sees: only committed rows.
    qint64 committedCount() const
    {
        SQLiteDatabase other(path);
        SQLiteStatementWrapper cursor(QStringLiteral("SELECT COUNT (*) FROM t"), &other);
        return cursor.nextRow() ? cursor.columnInt64() : -1;
    }

    // The file change counter of the database header: one more per committed
    // write transaction.
    qint64 commitCount() const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray header = file.read(28);
        return header.size() == 28 ? qFromBigEndian<quint32>(header.constData() + 24) : -1;
    }
};

// Runs event-loop turns: post starts the work (a queued call, a timer, ...)
// and the loop runs until QuitWhenTurnEnds ends it.
inline void runTurn(const std::function<void(QEventLoop *)> &post)
{
    QEventLoop loop;
    post(&loop);
    loop.exec();
}

// Ends the loop once the timers started before it (the turn's commit) have
// fired; put it first in a turn so it acts also when the turn raises. A timer
// object, not QTimer::singleShot(0, ...), which is a queued call that can
// run before pending timers.
struct QuitWhenTurnEnds
{
    QEventLoop *loop;
    ~QuitWhenTurnEnds()
    {
        auto *timer = new QTimer(loop);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, loop, &QEventLoop::quit);
        timer->start(0);
    }
};
