#include "DataLayerException.h"
#include "FaultySyncVfs.h"
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "TestApplication.h"
#include "TransactionAutomator.h"
#include "TurnFixture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace {

// What one turn saw right after its work, before the event loop ran again.
struct TurnView
{
    bool inTransaction;
    qint64 committedCount;
};

// The log flushed on a thread of its own, as the storage runs it.
bool flushInBackground(TurnFixture *fixture)
{
    fixture->database->exec(QStringLiteral("PRAGMA journal_mode = WAL; SELECT COUNT(*) FROM t"));
    if (!fixture->cache->transactionAutomator()->flushLogInBackground(fixture->path + QStringLiteral("-wal")))
        return false;
    fixture->database->exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return true;
}

constexpr SqlText TransactionAutomatorTestInsertBlob{"INSERT INTO b (v) VALUES (zeroblob(?))"};

// One event-loop turn that inserts the value.
void writeTurnOf(TurnFixture *fixture, int value)
{
    runTurn([&](QEventLoop *loop) {
        QTimer::singleShot(0, [&, loop] {
            QuitWhenTurnEnds quit{loop};
            fixture->insert(value);
        });
    });
}

} // namespace

class TransactionAutomatorTest : public QObject
{
    Q_OBJECT

private slots:
    // Each turn is a string of operations: 'i' inserts the next value, 'r'
    // reads. The first insert of a turn opens its transaction, reads never do,
    // and the turn's one COMMIT comes when control is back in the event loop.
    void writesOfATurnCommitTogether_data()
    {
        QTest::addColumn<QStringList>("turns");
        QTest::addColumn<qint64>("expectedCommits");

        QTest::newRow("two inserts in one turn") << QStringList{"ii"} << qint64(1);
        QTest::newRow("only reads") << QStringList{"rr"} << qint64(0);
        QTest::newRow("writes in two turns") << QStringList{"i", "i"} << qint64(2);
        QTest::newRow("read, write, read in one turn") << QStringList{"rir"} << qint64(1);
        QTest::newRow("a reading turn between writing turns") << QStringList{"ii", "r", "iii"} << qint64(2);
    }

    void writesOfATurnCommitTogether()
    {
        QFETCH(QStringList, turns);
        QFETCH(qint64, expectedCommits);
        TurnFixture fixture;
        const qint64 commitsBefore = fixture.commitCount();
        // What answers the turn's requests waits on these.
        QSignalSpy opened(fixture.cache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionOpened);
        QSignalSpy ended(fixture.cache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionEnded);
        QSignalSpy stored(fixture.cache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionStored);

        int inserted = 0;
        for (const QString &turn : turns) {
            const qint64 committedBefore = fixture.committedCount();
            TurnView view{};
            runTurn([&](QEventLoop *loop) {
                QTimer::singleShot(0, [&, loop] {
                    QuitWhenTurnEnds quit{loop};
                    for (const QChar operation : turn) {
                        if (operation == QLatin1Char('i'))
                            fixture.insert(++inserted);
                        else
                            QCOMPARE(fixture.count(), qint64(inserted));
                    }
                    view = {!fixture.database->isAutocommit(), fixture.committedCount()};
                });
            });

            const bool writes = turn.contains(QLatin1Char('i'));
            QCOMPARE(view.inTransaction, writes);
            QCOMPARE(view.committedCount, committedBefore);
            QVERIFY(fixture.database->isAutocommit());
            QCOMPARE(fixture.committedCount(), qint64(inserted));
        }

        QCOMPARE(fixture.commitCount() - commitsBefore, expectedCommits);
        QCOMPARE(opened.size(), expectedCommits);
        QCOMPARE(ended.size(), expectedCommits);
        for (const QList<QVariant> &arguments : std::as_const(ended))
            QCOMPARE(arguments.at(0).toBool(), true);
        // SQLite flushed within each COMMIT; each transaction is reported
        // under the number it was opened with.
        QCOMPARE(stored.size(), ended.size());
        for (qsizetype i = 0; i < stored.size(); ++i) {
            QCOMPARE(opened.at(i).at(0).toLongLong(), qint64(i + 1));
            QCOMPARE(stored.at(i), (QList<QVariant>{qint64(i + 1), true}));
        }
        QCOMPARE(fixture.cache->transactionAutomator()->lastOpenedTransaction(), expectedCommits);
        QCOMPARE(fixture.cache->transactionAutomator()->lastReportedTransaction(), expectedCommits);
    }

    // With the write-ahead log flushed on its own thread, a COMMIT returns
    // before its turn counts as stored; the reports come later, one per
    // transaction and in order, a failed COMMIT's too.
    void backgroundFlushReportsInOrder()
    {
        TurnFixture fixture;
        fixture.database->exec(QStringLiteral("PRAGMA journal_mode = WAL; SELECT COUNT(*) FROM t"));
        storage_impl::TransactionAutomator *automator = fixture.cache->transactionAutomator();
        QVERIFY(!automator->flushLogInBackground(fixture.path + QStringLiteral("-missing")));
        QVERIFY(automator->flushLogInBackground(fixture.path + QStringLiteral("-wal")));
        fixture.database->exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
        QSignalSpy ended(automator, &storage_impl::TransactionAutomator::transactionEnded);
        QSignalSpy stored(automator, &storage_impl::TransactionAutomator::transactionStored);

        qsizetype storedAtCommit = -1;
        runTurn([&](QEventLoop *loop) {
            QTimer::singleShot(0, [&, loop] {
                QuitWhenTurnEnds quit{loop};
                fixture.insert(1);
                connect(automator, &storage_impl::TransactionAutomator::transactionEnded, loop,
                        [&] { storedAtCommit = stored.size(); });
            });
        });
        QCOMPARE(ended.size(), 1);
        QCOMPARE(storedAtCommit, 0);
        // A COMMIT without a transaction fails at once, maybe before the
        // first one's flush is reported.
        {
            LogCapture capture;
            QVERIFY_THROWS_EXCEPTION(DataLayerException, automator->commit());
        }
        QTRY_COMPARE(stored.size(), 2);
        QCOMPARE(stored.at(0), (QList<QVariant>{qint64(1), true}));
        QCOMPARE(stored.at(1), (QList<QVariant>{qint64(2), false}));
        QCOMPARE(fixture.committedCount(), qint64(1));

        // Ending the storage flushes and reports what is still waiting.
        fixture.insert(2);
        QCOMPARE(automator->lastOpenedTransaction(), qint64(3));
        QCOMPARE(automator->lastReportedTransaction(), qint64(2));
        fixture.cache.reset();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(2), (QList<QVariant>{qint64(3), true}));
        QCOMPARE(fixture.committedCount(), qint64(2));
    }

    // A failed flush may have lost the pages of the commits it was writing,
    // so one that works later cannot vouch for them: from the first failure
    // on, every transaction is reported lost.
    void failedFlushFailsEveryLaterTransaction()
    {
        FaultySyncVfs::install();
        TurnFixture fixture;
        QVERIFY(flushInBackground(&fixture));
        storage_impl::TransactionAutomator *automator = fixture.cache->transactionAutomator();
        QSignalSpy stored(automator, &storage_impl::TransactionAutomator::transactionStored);
        const auto writeTurn = [&fixture](int value) { writeTurnOf(&fixture, value); };

        LogCapture capture;
        writeTurn(1);
        QTRY_COMPARE(stored.size(), 1);
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Fail);
        writeTurn(2);
        QTRY_COMPARE(stored.size(), 2);
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Pass);
        writeTurn(3);
        QTRY_COMPARE(stored.size(), 3);
        fixture.insert(4);
        fixture.cache.reset();

        QCOMPARE(stored, (QList<QList<QVariant>>{
                             {qint64(1), true}, {qint64(2), false}, {qint64(3), false}, {qint64(4), false}}));
        QCOMPARE(capture.lines().filter(QStringLiteral("Cannot flush the database's log to disk")).size(), 3);
    }

    // A commit made while a flush is under way starts a flush of its own
    // at once; whichever ends first, the reports and the hook's calls come
    // once per transaction and in order.
    void commitDuringAFlushStartsTheNext()
    {
        FaultySyncVfs::install();
        TurnFixture fixture;
        QVERIFY(flushInBackground(&fixture));
        storage_impl::TransactionAutomator *automator = fixture.cache->transactionAutomator();
        QSignalSpy stored(automator, &storage_impl::TransactionAutomator::transactionStored);
        std::mutex mutex;
        QList<qint64> vouched;
        automator->setStoredHook([&](qint64 lastTransaction) -> bool {
            const std::lock_guard lock(mutex);
            vouched.append(lastTransaction);
            return true;
        });

        // The first COMMIT to a new log flushes the log's header itself.
        writeTurnOf(&fixture, 1);
        QTRY_COMPARE(stored.size(), 1);
        const int heldBefore = FaultySyncVfs::heldSyncs();
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Hold);
        writeTurnOf(&fixture, 2);
        QTRY_COMPARE(FaultySyncVfs::heldSyncs(), heldBefore + 1);
        writeTurnOf(&fixture, 3);
        QTRY_COMPARE(FaultySyncVfs::heldSyncs(), heldBefore + 2);
        QCOMPARE(stored.size(), 1);
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Pass);
        QTRY_COMPARE(stored.size(), 3);
        fixture.cache.reset();

        QCOMPARE(stored,
                 (QList<QList<QVariant>>{{qint64(1), true}, {qint64(2), true}, {qint64(3), true}}));
        const std::lock_guard lock(mutex);
        QCOMPARE(vouched.last(), qint64(3));
        QVERIFY(std::is_sorted(vouched.begin(), vouched.end()));
        QCOMPARE(std::adjacent_find(vouched.begin(), vouched.end()), vouched.end());
    }

    // The flushing thread tells the hook as soon as a flush ends, ahead of
    // the reports here, and vouches only for what is on disk: never for a
    // failed COMMIT before it is reported lost, never again after a failed
    // flush.
    void storedHookVouchesOnlyForStoredCommits()
    {
        FaultySyncVfs::install();
        TurnFixture fixture;
        QVERIFY(flushInBackground(&fixture));
        storage_impl::TransactionAutomator *automator = fixture.cache->transactionAutomator();
        QSignalSpy stored(automator, &storage_impl::TransactionAutomator::transactionStored);
        std::atomic<qint64> lastReported = 0;
        connect(automator, &storage_impl::TransactionAutomator::transactionStored, this,
                [&lastReported](qint64 transaction) { lastReported = transaction; });
        // Each value the hook got, with the last transaction reported here by then.
        std::mutex mutex;
        QList<std::pair<qint64, qint64>> vouched;
        automator->setStoredHook([&](qint64 lastTransaction) -> bool {
            const std::lock_guard lock(mutex);
            vouched.append({lastTransaction, lastReported.load()});
            return true;
        });
        const auto lastVouched = [&] {
            const std::lock_guard lock(mutex);
            return vouched.isEmpty() ? qint64(0) : vouched.last().first;
        };
        const auto writeTurn = [&fixture](int value) { writeTurnOf(&fixture, value); };

        LogCapture capture;
        writeTurn(1);
        QTRY_COMPARE(lastVouched(), qint64(1));
        // Transaction 2: a COMMIT that fails.
        QVERIFY_THROWS_EXCEPTION(DataLayerException, automator->commit());
        QTRY_COMPARE(stored.size(), 2);
        writeTurn(3);
        QTRY_COMPARE(lastVouched(), qint64(3));
        QTRY_COMPARE(stored.size(), 3);
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Fail);
        writeTurn(4);
        QTRY_COMPARE(stored.size(), 4);
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Pass);
        writeTurn(5);
        QTRY_COMPARE(stored.size(), 5);
        fixture.cache.reset();

        QCOMPARE(stored, (QList<QList<QVariant>>{{qint64(1), true},
                                                 {qint64(2), false},
                                                 {qint64(3), true},
                                                 {qint64(4), false},
                                                 {qint64(5), false}}));
        const std::lock_guard lock(mutex);
        for (qsizetype i = 0; i < vouched.size(); ++i) {
            const auto [transaction, reported] = vouched.at(i);
            QVERIFY(i == 0 || transaction >= vouched.at(i - 1).first);
            QVERIFY(transaction <= 3);
            // Past the failed COMMIT only once its loss was reported.
            QVERIFY2(transaction < 2 || reported >= 2, qPrintable(QString::number(transaction)));
        }
    }

    // A flush that nothing waits for, as the hook says, is not reported at
    // once: the next turn that writes hears of it at its COMMIT, or the next
    // report that the hook asks for brings it along; every transaction is
    // still reported once and in order.
    void flushesNothingWaitsForAreReportedLater()
    {
        FaultySyncVfs::install();
        FaultySyncVfs::setMode(FaultySyncVfs::Mode::Pass);
        TurnFixture fixture;
        QVERIFY(flushInBackground(&fixture));
        storage_impl::TransactionAutomator *automator = fixture.cache->transactionAutomator();
        QSignalSpy stored(automator, &storage_impl::TransactionAutomator::transactionStored);
        std::atomic<bool> isAwaited = false;
        std::atomic<qint64> lastVouched = 0;
        automator->setStoredHook([&](qint64 lastTransaction) {
            lastVouched = lastTransaction;
            return isAwaited.load();
        });

        writeTurnOf(&fixture, 1);
        QTRY_COMPARE(lastVouched.load(), qint64(1));
        // A report posted all the same would arrive meanwhile.
        QTest::qWait(50);
        QCOMPARE(stored.size(), 0);
        writeTurnOf(&fixture, 2);
        QVERIFY(!stored.isEmpty());
        QCOMPARE(stored.first(), (QList<QVariant>{qint64(1), true}));
        isAwaited = true;
        writeTurnOf(&fixture, 3);
        QTRY_COMPARE(stored.size(), 3);
        QCOMPARE(stored,
                 (QList<QList<QVariant>>{{qint64(1), true}, {qint64(2), true}, {qint64(3), true}}));
    }

    // A COMMIT refused because another connection still reads leaves SQLite
    // inside the transaction. The next turn's write joins that transaction
    // instead of failing on a second BEGIN, and its COMMIT saves both turns.
    void failedCommitIsCompletedByTheNextTurn()
    {
        TurnFixture fixture;
        // Fail at once instead of waiting for the reader.
        fixture.database->exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        SQLiteDatabase reader(fixture.path);
        // A read transaction holds its shared lock until it ends.
        reader.exec(QStringLiteral("BEGIN TRANSACTION; SELECT v FROM t"));

        QSignalSpy ended(fixture.cache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionEnded);
        QSignalSpy rolledBack(fixture.cache->transactionAutomator(),
                              &storage_impl::TransactionAutomator::transactionRolledBack);
        QStringList logged;
        {
            LogCapture capture;
            runTurn([&](QEventLoop *loop) {
                QTimer::singleShot(0, [&, loop] {
                    QuitWhenTurnEnds quit{loop};
                    fixture.insert(1);
                });
            });
            logged = capture.lines();
        }
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.takeFirst().at(0).toBool(), false);
        QCOMPARE(logged.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^critical DataLayerException at SQLiteDatabase::exec:\\d+ - "
                                                   "database is locked; COMMIT$"))
                     .match(logged.first())
                     .hasMatch(),
                 qPrintable(logged.first()));
        QVERIFY(!fixture.database->isAutocommit());
        // Its writes are still read, and stored with the next turn's.
        QCOMPARE(rolledBack.size(), 0);

        reader.exec(QStringLiteral("COMMIT"));
        {
            LogCapture capture;
            runTurn([&](QEventLoop *loop) {
                QTimer::singleShot(0, [&, loop] {
                    QuitWhenTurnEnds quit{loop};
                    fixture.insert(2);
                });
            });
            logged = capture.lines();
        }

        QCOMPARE(logged, QStringList());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.takeFirst().at(0).toBool(), true);
        QVERIFY(fixture.database->isAutocommit());
        QCOMPARE(fixture.committedCount(), qint64(2));
    }

    // A write that fails on the disk in the middle of a turn (its pages
    // spilled to a log that cannot grow) makes SQLite roll the whole
    // transaction back. A later write of the same turn, say another
    // client's, must not then commit alone while the turn is reported as
    // failed: nothing of the turn is stored.
    void aTurnRolledBackBySQLiteStoresNothingMore()
    {
        TurnFixture fixture;
        fixture.database->exec(QStringLiteral("CREATE TABLE b (v BLOB)"));
        QVERIFY(flushInBackground(&fixture));
        QSignalSpy ended(fixture.cache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionEnded);
        QSignalSpy rolledBack(fixture.cache->transactionAutomator(),
                              &storage_impl::TransactionAutomator::transactionRolledBack);
        QSignalSpy stored(fixture.cache->transactionAutomator(), &storage_impl::TransactionAutomator::transactionStored);
        bool isBlobRefused = false;
        bool isLaterWriteRefused = false;
        LogCapture capture;
        runTurn([&](QEventLoop *loop) {
            QTimer::singleShot(0, [&, loop] {
                QuitWhenTurnEnds quit{loop};
                fixture.insert(1);
                {
                    FileSizeLimit full(65536);
                    try {
                        SQLiteStatementWrapper cursor(fixture.cache->statement(TransactionAutomatorTestInsertBlob));
                        cursor.bind(8 * 1024 * 1024);
                        cursor.exec();
                    } catch (const DataLayerException &) {
                        isBlobRefused = true;
                    }
                }
                try {
                    fixture.insert(2);
                } catch (const DataLayerException &) {
                    isLaterWriteRefused = true;
                }
            });
        });

        QVERIFY(isBlobRefused);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.takeFirst().at(0).toBool(), false);
        QCOMPARE(fixture.committedCount(), qint64(0));
        QVERIFY(isLaterWriteRefused);
        // Said of the transaction that is reported lost.
        QTRY_COMPARE(stored.size(), 1);
        QCOMPARE(rolledBack, (QList<QList<QVariant>>{{stored.first().at(0)}}));
        QCOMPARE(stored.first().at(1).toBool(), false);
        // The next turn stores again.
        writeTurnOf(&fixture, 3);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.takeFirst().at(0).toBool(), true);
        QCOMPARE(fixture.committedCount(), qint64(1));
    }

    // Ending the storage right after a write, before the event loop runs
    // again, commits it; a commit that fails there is logged, never raised.
    void endingCommitsThePendingWrite_data()
    {
        QTest::addColumn<bool>("readerHoldsLock");
        QTest::addColumn<qint64>("expectedCommitted");
        QTest::addColumn<QString>("expectedLog");

        QTest::newRow("commit succeeds") << false << qint64(1) << QString();
        QTest::newRow("commit refused")
            << true << qint64(0)
            << "^critical DataLayerException at SQLiteDatabase::exec:\\d+ - database is locked; COMMIT$";
    }

    void endingCommitsThePendingWrite()
    {
        QFETCH(bool, readerHoldsLock);
        QFETCH(qint64, expectedCommitted);
        QFETCH(QString, expectedLog);
        TurnFixture fixture;
        fixture.database->exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        SQLiteDatabase reader(fixture.path);
        if (readerHoldsLock)
            reader.exec(QStringLiteral("BEGIN TRANSACTION; SELECT v FROM t"));
        fixture.insert(1);

        QStringList logged;
        {
            LogCapture capture;
            fixture.cache.reset();
            logged = capture.lines();
        }
        if (readerHoldsLock)
            reader.exec(QStringLiteral("COMMIT"));
        // Closing the connection ends what the failed commit left open.
        fixture.database.reset();

        QCOMPARE(fixture.committedCount(), expectedCommitted);
        if (expectedLog.isEmpty()) {
            QCOMPARE(logged, QStringList());
        } else {
            QCOMPARE(logged.size(), 1);
            QVERIFY2(QRegularExpression(expectedLog).match(logged.first()).hasMatch(), qPrintable(logged.first()));
        }
    }
};

CORVAN_TEST_APPLICATION_MAIN(TransactionAutomatorTest)
#include "TransactionAutomatorTest.moc"
