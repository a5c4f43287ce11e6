/*
 * Tests the pool's lookups by connection id and by session id, the signals around a connection's
 * end, the filters of the connection list, and the separation of the two sets of socket threads.
 * Connections come from newConnection(), which feeds the pool an unconnected socket and picks the
 * result out of the pool's signal. Tests that expect critical log lines start their capture after
 * the connections are made, so that only the calls under test are compared.
 */
#include "TcpConnectionPool.h"

#include "LogCapture.h"
#include "TcpConnection.h"
#include "TcpConnectionList.h"
#include "TcpSocketWorkerThread.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

// Worker threads log the ends of earlier connections at any time; the
// lines under test are critical.
QStringList criticalLines(const LogCapture &capture)
{
    return capture.lines().filter(QRegularExpression(QStringLiteral("^critical ")));
}

} // namespace

// The pool's indexes and the list operations, on connections whose sockets
// never connect.
class TcpConnectionPoolTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TcpConnectionPool> m_pool;

    TcpConnection *newConnection(qint32 version = -1, const QByteArray &userSessionId = {})
    {
        // The spy is read right after the call, so the signal has to be emitted before
        // onNewDataFrameConnection() returns.
        QSignalSpy created(m_pool.get(), &TcpConnectionPool::connectionCreated);
        m_pool->onNewDataFrameConnection(new QTcpSocket());
        auto *connection = created.takeFirst().at(0).value<TcpConnection *>();
        connection->setClientProtocolVersion(version);
        // Binding an empty id logs a critical line, so a connection meant to stay unbound skips
        // the call.
        if (!userSessionId.isEmpty())
            connection->setUserSessionId(userSessionId);
        return connection;
    }

private slots:
    // Runs before each test function and each data row, so connection counts and indexes start
    // from an empty pool.
    void init() { m_pool = std::make_unique<TcpConnectionPool>(nullptr); }
    void cleanup() { m_pool.reset(); }

    void connectionsHaveDistinctRandomIds()
    {
        TcpConnection *a = newConnection();
        TcpConnection *b = newConnection();
        QCOMPARE(a->id().size(), 16);
        QVERIFY(a->id() != b->id());
        QCOMPARE(m_pool->connectionById(a->id()), a);
        // An unknown id of the proper length gives null.
        QCOMPARE(m_pool->connectionById(QByteArray(16, 'x')), nullptr);
        QCOMPARE(m_pool->connectionCount(), 2);
    }

    void sessionIdIsBoundOnce_data()
    {
        QTest::addColumn<QByteArray>("first");
        // An empty value means that no second call is made.
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QByteArray>("bound");
        QTest::addColumn<int>("emissions");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("bound") << QByteArray("s1") << QByteArray() << QByteArray("s1") << 1 << QStringList();
        QTest::newRow("empty id") << QByteArray() << QByteArray() << QByteArray() << 0
                                  << QStringList{"critical The userSessionId is empty."};
        QTest::newRow("same id again") << QByteArray("s1") << QByteArray("s1") << QByteArray("s1") << 1
                                       << QStringList{"critical The userSessionId is already set to this value."};
        // The first id wins: the connection stays bound to s1, and the refused attempt emits no
        // further signal.
        QTest::newRow("another id") << QByteArray("s1") << QByteArray("s2") << QByteArray("s1") << 1
                                    << QStringList{"critical Attempt to change an already set m_userSessionId."};
    }
    void sessionIdIsBoundOnce()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QByteArray, bound);
        QFETCH(int, emissions);
        QFETCH(QStringList, log);

        TcpConnection *connection = newConnection();
        QSignalSpy poolSpy(m_pool.get(), &TcpConnectionPool::userSessionIdSet);
        LogCapture capture;
        connection->setUserSessionId(first);
        if (!second.isEmpty())
            connection->setUserSessionId(second);
        QCOMPARE(criticalLines(capture), log);
        QCOMPARE(connection->userSessionId(), bound);
        QCOMPARE(poolSpy.size(), emissions);
        // For the empty id the lookup must find nothing, although an unbound connection exists:
        // unbound connections are not indexed under the empty id.
        QCOMPARE(m_pool->connectionsByUserSessionId(bound).size(), bound.isEmpty() ? 0 : 1);
    }

    void sessionLookupListsTheLatestBoundFirst()
    {
        TcpConnection *first = newConnection(1, "s");
        TcpConnection *other = newConnection(1, "t");
        TcpConnection *second = newConnection(1, "s");
        // Both share the session "s", and the one bound last leads; the connection of "t", bound
        // between them, must not show up.
        QCOMPARE(m_pool->connectionsByUserSessionId("s"), (TcpConnectionList{second, first}));

        delete second;
        QCOMPARE(m_pool->connectionsByUserSessionId("s"), TcpConnectionList{first});
        QCOMPARE(m_pool->connectionsByUserSessionId("t"), TcpConnectionList{other});
        delete first;
        QVERIFY(m_pool->connectionsByUserSessionId("s").isEmpty());
        // Only the connection of "t" is left; deleting a connection also takes it out of the
        // pool's count.
        QCOMPARE(m_pool->connectionCount(), 1);
    }

    // Listeners of the end of a connection see it indexed before, gone after.
    void destructionSignalsBracketTheIndexes()
    {
        TcpConnection *connection = newConnection(1, "s");
        // Copied now, because the connection is gone when the id is looked up again below.
        const QByteArray id = connection->id();
        QList<int> counts;
        connect(m_pool.get(), &TcpConnectionPool::connectionIsAboutToBeDestroyed, this, [&](TcpConnection *c) {
            // Each listener adds two numbers, the pool's count and the size of the session's list.
            counts << m_pool->connectionCount() << int(m_pool->connectionsByUserSessionId("s").size());
            QCOMPARE(c, connection);
        });
        connect(m_pool.get(), &TcpConnectionPool::connectionDestroyed, this, [&] {
            counts << m_pool->connectionCount() << int(m_pool->connectionsByUserSessionId("s").size());
        });
        delete connection;
        // The first pair comes from the signal before destruction, the second from the one after
        // it. Both listeners run during the delete, so the list is complete here.
        QCOMPARE(counts, (QList<int>{1, 1, 0, 0}));
        QCOMPARE(m_pool->connectionById(id), nullptr);
    }

    void versionRangeSkipsNullsAndRepeats_data()
    {
        QTest::addColumn<QList<int>>("entries"); // indexes into four connections, -1 for null
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QStringList>("log");

        // Versions of the four connections: -1, 0, 7, 32767.
        QTest::newRow("handshaken ones") << QList<int>{0, 1, 2, 3} << 0 << 32767 << QList<int>{1, 2, 3}
                                         << QStringList();
        // The entries have versions 32767, 7 and 0; only 7 lies in 1 to 7, which also shows that
        // the upper bound is inclusive.
        QTest::newRow("inner range") << QList<int>{3, 2, 1} << 1 << 7 << QList<int>{2} << QStringList();
        QTest::newRow("null entry") << QList<int>{2, -1, 1} << 0 << 32767 << QList<int>{2, 1}
                                    << QStringList{"critical The nullptr encountered while a Connection* expected."};
        // The second entry of connection 2 is dropped and logged; the first keeps its place, so
        // the result follows the order of the input.
        QTest::newRow("repeat of a taken one")
            << QList<int>{2, 1, 2} << 0 << 32767 << QList<int>{2, 1}
            << QStringList{"critical Duplicate connection encountered. Ignored."};
        // Connection 0 has version -1 and falls outside the range both times, so its repeat is not
        // reported: only a repeat of a connection already taken counts as a duplicate.
        QTest::newRow("repeat of one left out") << QList<int>{0, 0, 1} << 0 << 32767 << QList<int>{1}
                                                << QStringList();
    }
    void versionRangeSkipsNullsAndRepeats()
    {
        QFETCH(QList<int>, entries);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QList<int>, expected);
        QFETCH(QStringList, log);

        const QList<TcpConnection *> connections{newConnection(-1), newConnection(0), newConnection(7),
                                                 newConnection(32767)};
        TcpConnectionList list;
        // Turns the row's indexes into a list, with null for -1, since the connections do not
        // exist yet when the data rows are built.
        for (int index : entries)
            list.append(index < 0 ? nullptr : connections.at(index));
        TcpConnectionList wanted;
        for (int index : expected)
            wanted.append(connections.at(index));
        LogCapture capture;
        // The largest bound used, 32767, is also the largest qint16, so the casts lose nothing.
        QCOMPARE(list.allByClientProtocolVersionRange(qint16(min), qint16(max)), wanted);
        QCOMPARE(criticalLines(capture), log);
    }

    void removeBySessionKeepsTheOthersInOrder()
    {
        TcpConnection *a = newConnection(1, "s");
        TcpConnection *b = newConnection(1, "t");
        TcpConnection *c = newConnection(1);
        TcpConnection *d = newConnection(1, "s");
        TcpConnectionList list{a, b, nullptr, c, d, b};
        LogCapture capture;
        list.removeAllByUserSessionId("s");
        // a and d belong to "s" and go. The null entry goes too, with one critical line, while the
        // repeated b stays twice: unlike the version filter, this call does not remove duplicates.
        QCOMPARE(list, (TcpConnectionList{b, c, b}));
        QCOMPARE(criticalLines(capture), QStringList{"critical The nullptr encountered while a Connection* expected."});
        // Two empty ids are equal: the unbound connection goes.
        list.removeAllByUserSessionId({});
        // c was never bound, so its id is empty and matches; b is bound to "t" and stays.
        QCOMPARE(list, (TcpConnectionList{b, b}));
    }

    // A web upload streams its body in the thread its socket lives in; a
    // binary client's frames must never wait behind it there.
    void otherSocketsLiveApartFromTheWorkers()
    {
        TcpConnection *binary = newConnection();
        QVERIFY(binary);
        // Asking for the lists starts the threads if nothing has done so before, so both sets are
        // filled when the loop compares against them.
        const QList<tcp_connection_impl::TcpSocketWorkerThread *> &workers = tcp_connection_impl::socketWorkerThreads();
        const QList<tcp_connection_impl::TcpSocketWorkerThread *> &others = tcp_connection_impl::otherSocketThreads();
        QVERIFY(!workers.isEmpty());
        // Asked repeatedly, because a single answer could miss a thread that belongs to both sets.
        for (int i = 0; i < 32; ++i) {
            QThread *thread = TcpConnectionPool::otherSocketThread();
            QVERIFY(thread && thread != QThread::currentThread());
            QVERIFY(thread->isRunning());
            QVERIFY(!workers.contains(thread));
            QVERIFY(others.contains(thread));
        }
    }
};

// Creates a QCoreApplication without a GUI. The socket threads depend on it: they queue their
// arrivals to the application object and are stopped by a post routine when it goes.
QTEST_GUILESS_MAIN(TcpConnectionPoolTest)
#include "TcpConnectionPoolTest.moc"
