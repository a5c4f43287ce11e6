/*
 * Checks how sessions are created, swept when idle and destroyed, working through an HttpServer
 * and the pool it owns. Each test builds a server of its own, so no session table is shared
 * between tests. Sweeps are run by calling service() directly, and expiry is judged against a
 * clock set on the pool, so nothing here waits for the timer.
 */
#include "HttpServer.h"
#include "HttpSession.h"
#include "HttpSessionPool.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

class HttpSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void freshSessions()
    {
        HttpServer server;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // The sessions have no parent, as checked below, so the scoped pointers delete them. Being
        // declared after the server, they go before it does.
        QScopedPointer<HttpSession> first(server.createHttpSession());
        QScopedPointer<HttpSession> second(server.createHttpSession());
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(first->parent(), nullptr);
        const QRegularExpression hex40("^[0-9a-f]{40}$");
        QVERIFY(hex40.match(first->id()).hasMatch());
        QVERIFY(hex40.match(second->id()).hasMatch());
        QVERIFY(first->id() != second->id());
        // Reading the clock on both sides of the creation gives bounds that hold however slowly
        // the test runs.
        QVERIFY(first->lastAccessTime() >= before && first->lastAccessTime() <= after);
    }

    void serverOwnsARunningPool()
    {
        HttpServer server;
        HttpSessionPool *pool = server.httpSessionPool();
        QCOMPARE(pool->parent(), &server);
        QCOMPARE(pool->httpServer(), &server);
        const QList<QTimer *> timers = pool->findChildren<QTimer *>();
        QCOMPARE(timers.size(), 1);
        QVERIFY(timers.first()->isActive());
        QCOMPARE(timers.first()->interval(), 60000);
        QVERIFY(!timers.first()->isSingleShot());
    }

    void sweepRemovesIdleSessions_data()
    {
        QTest::addColumn<qint64>("idleMs");
        QTest::addColumn<bool>("kept");
        QTest::newRow("just used") << qint64(0) << true;
        // The limit is 1800000 ms, or 30 minutes, and a session idle for exactly that long stays;
        // the next row, 1 ms more, must go.
        QTest::newRow("exactly the limit") << qint64(1800000) << true;
        QTest::newRow("one past the limit") << qint64(1800001) << false;
        QTest::newRow("long idle") << qint64(86400000) << false;
    }

    void sweepRemovesIdleSessions()
    {
        QFETCH(qint64, idleMs);
        QFETCH(bool, kept);
        const qint64 now = 1'700'000'000'000;
        HttpServer server;
        HttpSessionPool *pool = server.httpSessionPool();
        // With the time frozen the probe is idle for exactly idleMs, so the rows 1 ms apart cannot
        // blur.
        pool->setClock([now] { return now; });
        // The fresh session must survive in every row, which catches a sweep that removes too
        // much.
        auto *fresh = server.createHttpSession();
        fresh->setLastAccessTime(now);
        auto *probe = server.createHttpSession();
        probe->setLastAccessTime(now - idleMs);
        pool->addHttpSession(fresh);
        pool->addHttpSession(probe);
        // Taken before the sweep, since the probe may no longer exist after it.
        const QString probeId = probe->id();
        QPointer<HttpSession> probeGuard = probe;

        pool->service();
        // No event loop turns between the sweep and this check, so an expired session has to be
        // deleted inside service() itself, not later.
        QCOMPARE(probeGuard.isNull(), !kept);
        QCOMPARE(pool->httpSession(probeId) != nullptr, kept);
        QCOMPARE(pool->httpSession(fresh->id()), fresh);
        QCOMPARE(pool->count(), kept ? 2 : 1);
    }

    void sweepOverEmptyTable()
    {
        HttpServer server;
        server.httpSessionPool()->service();
        QCOMPARE(server.httpSessionPool()->count(), 0);
    }

    void deletedSessionLeavesTableBeforeItsMemoryGoes()
    {
        HttpServer server;
        HttpSessionPool *pool = server.httpSessionPool();
        auto *session = server.createHttpSession();
        const QString id = session->id();
        pool->addHttpSession(session);
        QSignalSpy aboutToGo(session, &HttpSession::isAboutToBeDestroyed);
        // Starts as true so that the test fails if the lambda never runs.
        bool tableStillHeldIt = true;
        connect(session, &HttpSession::isAboutToBeDestroyed, this,
                [&] { tableStillHeldIt = pool->httpSession(id) != nullptr; });
        delete session;
        QCOMPARE(aboutToGo.count(), 1);
        QVERIFY(!tableStillHeldIt);
        QCOMPARE(pool->httpSession(id), nullptr);
        QCOMPARE(pool->count(), 0);
        // A sweep after that must not touch the freed session.
        pool->setClock([] { return std::numeric_limits<qint64>::max() / 2; });
        pool->service();
    }

    void poolGoesWithItsSessions()
    {
        auto *server = new HttpServer;
        auto *session = server->createHttpSession();
        server->httpSessionPool()->addHttpSession(session);
        QPointer<HttpSession> guard = session;
        // Nothing else deletes the session: once added, it has to go with the server and its pool.
        delete server;
        QVERIFY(guard.isNull());
    }
};

QTEST_GUILESS_MAIN(HttpSessionTest)
#include "HttpSessionTest.moc"
