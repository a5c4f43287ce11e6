#pragma once

// The storage's write path as its benchmark measures it: 100,000 small rows
// written through the storage machinery every table uses (statement cache
// by constant text, cursor, the transaction of each event-loop turn), in
// turns of 1,000 writes. Programs that compare a rate of their own with the
// storage's batched insert rate run BM_StorageWritesInTurns in the same run.
#include "DaoContext.h"
#include "EntityIdCounter.h"
#include "SQLiteDatabase.h"
#include "SQLiteStatementWrapper.h"
#include "SqlStatementCache.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace storage_write_turns {

inline constexpr int RowCount = 100000;
inline constexpr int RowsPerTurn = 1000;
inline constexpr char CreateTable[] = "CREATE TABLE IF NOT EXISTS BENCH_ROW (ROW_ID INTEGER PRIMARY KEY, "
                                      "NAME TEXT NOT NULL, VALUE INTEGER NOT NULL)";
inline constexpr char InsertText[] = "INSERT INTO BENCH_ROW (ROW_ID, NAME, VALUE) VALUES (?, ?, ?)";
inline constexpr SqlText InsertRow{InsertText};
inline constexpr char RowName[] = "a small row name";

inline QString benchFilePath()
{
    static QTemporaryDir folder;
    return folder.filePath(QStringLiteral("bench.db"));
}

inline void clearRows()
{
    SQLiteDatabase database(benchFilePath());
    database.exec(QLatin1String(CreateTable));
    database.exec(QStringLiteral("DELETE FROM BENCH_ROW"));
}

// A table written the way every table of the storage is written.
class BenchRowDao
{
public:
    explicit BenchRowDao(DaoContext *daoContext)
        : m_daoContext(daoContext)
    {
        m_daoContext->exec(QLatin1String(CreateTable));
    }

    void insertRow(qint64 rowId, const QString &name, int value)
    {
        SQLiteStatementWrapper cursor(m_daoContext->statement(InsertRow));
        cursor.bind(rowId);
        cursor.bind(name);
        cursor.bind(value);
        cursor.exec();
    }

private:
    DaoContext *m_daoContext;
};

// The storage's machinery, put together as the storage does.
struct BenchStorage
{
    SQLiteDatabase database{benchFilePath()};
    SqlStatementCache statementCache{&database};
    EntityIdCounter entityIdCounter{&statementCache};
    DaoContext daoContext{&statementCache, &entityIdCounter};
    BenchRowDao dao{&daoContext};

    BenchStorage() { database.exec(QStringLiteral("PRAGMA foreign_keys = ON")); }
};

// Writes one turn of rows per timer event. A timer object, started after the
// turn's first write started the commit timer, fires after that commit;
// QTimer::singleShot(0, ...) would be a queued call that can run first and
// merge turns into one transaction.
class TurnDriver : public QObject
{
public:
    explicit TurnDriver(BenchRowDao *dao)
        : m_dao(dao)
    {
        m_nextTurn.setSingleShot(true);
        m_nextTurn.setInterval(0);
        connect(&m_nextTurn, &QTimer::timeout, this, &TurnDriver::writeTurn);
    }

    void run()
    {
        m_firstRow = 1;
        m_nextTurn.start();
        QCoreApplication::exec();
    }

private:
    void writeTurn()
    {
        if (m_firstRow > RowCount) {
            QCoreApplication::quit();
            return;
        }
        for (int row = m_firstRow; row < m_firstRow + RowsPerTurn; ++row)
            m_dao->insertRow(row, m_name, row);
        m_firstRow += RowsPerTurn;
        m_nextTurn.start();
    }

    BenchRowDao *m_dao;
    const QString m_name = QString::fromLatin1(RowName);
    QTimer m_nextTurn;
    int m_firstRow = 1;
};

inline void BM_StorageWritesInTurns(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clearRows();
        auto storage = std::make_unique<BenchStorage>();
        TurnDriver driver(&storage->dao);
        state.ResumeTiming();
        driver.run();
        state.PauseTiming();
        storage.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

} // namespace storage_write_turns
