/*
 * Runs a whole server in a ServerFixture and checks how its session pool finds, bounds and lets go
 * of sessions. Sessions are created through the fixture and looked up by id, id hash, user and
 * room; the tests then end them by deletion, by exceeding the bound or by stopping the server.
 * Signals of the pool are watched by lambdas or spies, which must be attached before the step that
 * fires them. Steps that finish in a later turn of the event loop are awaited with QTRY_VERIFY or
 * waitForDisconnected, while the rest is checked at once.
 */
#include "UserSessionPool.h"

#include "ServerFixture.h"
#include "TestApplication.h"
#include "UserSessionExpirer.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

class UserSessionPoolTest : public QObject
{
    Q_OBJECT

    static QList<UserSession *> sorted(QList<UserSession *> sessions)
    {
        // Orders by pointer address, which means nothing in itself; it only lets two lists with
        // the same sessions compare equal where the pool's order is not under test.
        std::sort(sessions.begin(), sessions.end());
        return sessions;
    }

private slots:
    // Users 1 and 2 share room 10, users 2 and 3 room 11; user 3 has no
    // session.
    void lookups()
    {
        ServerFixture f;
        for (qint64 userId : {1, 2, 3})
            f.addUser(userId);
        f.addRoom(10, {1, 2});
        f.addRoom(11, {2, 3});
        UserSession *older = f.createSession(1);
        UserSession *newer = f.createSession(1, ClientType::Web);
        UserSession *other = f.createSession(2);
        UserSessionPool *pool = f.pool();

        QCOMPARE(pool->userSessionCount(), 3);
        QCOMPARE(sorted(pool->allUserSessions()), sorted({older, newer, other}));
        QCOMPARE(pool->userSessionByUserSessionId(newer->userSessionId()), newer);
        QCOMPARE(pool->userSessionByUserSessionIdHash(newer->userSessionIdHash()), newer);
        // The hash is no substitute for the id: given to the id lookup it finds nothing, so the
        // two keys stay apart.
        QCOMPARE(pool->userSessionByUserSessionId(newer->userSessionIdHash()), nullptr);
        QCOMPARE(pool->userSessionByUserSessionId(QByteArray()), nullptr);
        // A user's sessions come newest first.
        QCOMPARE(pool->userSessionsByUserId(1), (QList<UserSession *>{newer, older}));
        QCOMPARE(pool->userSessionsByUserId(3), QList<UserSession *>());
        // The result follows the ids as given and keeps repeats: 2, 1, 2 yields other, then newer
        // and older, then other again.
        QCOMPARE(pool->userSessionsByUserIds({2, 1, 2}), (QList<UserSession *>{other, newer, older, other}));
        QCOMPARE(pool->userSessionsByUserIds({}), QList<UserSession *>());
        QCOMPARE(pool->userSessionsByRoomIds({10}), (QList<UserSession *>{newer, older, other}));
        // Here a user counts once, unlike above: room 11 gives other for user 2 and nothing for
        // user 3, then room 10 adds newer and older for user 1 and skips user 2, already listed.
        QCOMPARE(pool->userSessionsByRoomIds({11, 10}), (QList<UserSession *>{other, newer, older}));
        QCOMPARE(pool->userSessionsByRoomIds({12}), QList<UserSession *>());
    }

    // The listeners of the end still find the session; afterwards no index does.
    void endedSessionLeavesEveryIndex()
    {
        ServerFixture f;
        f.addUser(1);
        UserSession *kept = f.createSession(1);
        UserSession *ending = f.createSession(1);
        // Copied now, because the session can't be asked for them once it is deleted.
        const QByteArray id = ending->userSessionId();
        const QByteArray hash = ending->userSessionIdHash();
        bool wasFound = false;
        // Runs inside the delete below, so it sees the indexes as they are during the end; the
        // result is kept in wasFound and checked after the delete.
        QObject::connect(f.pool(), &UserSessionPool::userSessionIsAboutToBeDestroyed, [&](UserSession *session) {
            wasFound = f.pool()->userSessionByUserSessionId(id) == session
                       && f.pool()->userSessionByUserSessionIdHash(hash) == session
                       && f.pool()->userSessionsByUserId(1).contains(session) && session->userSessionId() == id;
        });
        delete ending;
        QVERIFY(wasFound);
        QCOMPARE(f.pool()->userSessionByUserSessionId(id), nullptr);
        QCOMPARE(f.pool()->userSessionByUserSessionIdHash(hash), nullptr);
        QCOMPARE(f.pool()->userSessionsByUserId(1), QList<UserSession *>{kept});
        QCOMPARE(f.pool()->allUserSessions(), QList<UserSession *>{kept});
    }

    // A login loop ends the user's least recently used session of the
    // login's client type, as an expiry would, connections and all; other
    // client types and other users keep theirs. Sessions that are ending
    // count no more, so a second login in the same turn ends another one.
    void sessionsBeyondTheBoundEndTheLeastRecentlyUsed_data()
    {
        QTest::addColumn<int>("clientTypeValue");
        QTest::addColumn<int>("otherClientTypeValue");

        QTest::newRow("Web") << int(ClientType::Web) << int(ClientType::Android);
        QTest::newRow("Windows") << int(ClientType::Windows) << int(ClientType::Web);
        QTest::newRow("Android devices") << int(ClientType::Android) << int(ClientType::iOS);
    }
    void sessionsBeyondTheBoundEndTheLeastRecentlyUsed()
    {
        QFETCH(int, clientTypeValue);
        const ClientType clientType = ClientType::fromInt(clientTypeValue);
        QFETCH(int, otherClientTypeValue);
        const ClientType otherClientType = ClientType::fromInt(otherClientTypeValue);
        ServerFixture f;
        // With the clock frozen, last-access times differ only by what advanceClock adds, so the
        // order of use is exact however slow the run is.
        f.freezeClock();
        f.addUser(1);
        f.addUser(2);
        // A fresh random id in hex serves as device token, so the sessions do not share one.
        const auto create = [&f](qint64 userId, ClientType type) {
            return f.createSession(userId, type, UserSession::generateUserSessionId().toHex());
        };
        QList<QPointer<UserSession>> sessions;
        // Fills the bound for user 1 and this client type exactly; one more such login must push a
        // session out.
        for (int i = 0; i < UserSessionPool::MaxUserSessionsPerClientType; ++i)
            sessions.append(create(1, clientType));
        QPointer<UserSession> otherType = create(1, otherClientType);
        QPointer<UserSession> otherUser = create(2, clientType);
        // The third session created is the least recently used; the others
        // were used a moment later, all at one time, so of them the oldest
        // goes next.
        f.advanceClock(1000);
        // Index 2 keeps its creation time, while the others move to 1000 ms later and tie with one
        // another.
        for (int i = 0; i < sessions.size(); ++i) {
            if (i != 2)
                sessions.at(i)->userSessionExpirer()->restart();
        }
        ServerFixture::Client leastRecentlyUsedClient = f.connect(sessions.at(2));

        // The bound acts within the creation itself: the session is marked as ending at once,
        // though its object still exists and can be asked.
        UserSession *newer = create(1, clientType);
        QVERIFY(sessions.at(2)->isEnding());
        QVERIFY(!sessions.at(0)->isEnding());
        // No event loop has run since the last creation. Index 2 no longer counts, so the type is
        // again exactly at its bound, and the tie among the rest is broken by age: index 0 goes.
        UserSession *newest = create(1, clientType);
        QVERIFY(sessions.at(0)->isEnding());
        QVERIFY(!sessions.at(1)->isEnding());
        QTRY_VERIFY(sessions.at(2).isNull());
        QVERIFY(leastRecentlyUsedClient.tls->waitForDisconnected());
        // The QPointers of indexes 0 and 2 have become null, and no others.
        QCOMPARE(std::count(sessions.cbegin(), sessions.cend(), nullptr), 2);
        QVERIFY(otherType && otherUser);
        // The type itself is back at the bound, as two went and two came; the one more is the
        // session of the other client type.
        QCOMPARE(f.pool()->userSessionsByUserId(1).size(), UserSessionPool::MaxUserSessionsPerClientType + 1);
        QCOMPARE(f.pool()->userSessionsByUserId(1).first(2), (QList<UserSession *>{newest, newer}));
        QCOMPARE(f.pool()->userSessionsByUserId(2), QList<UserSession *>{otherUser});
    }

    // Only the last of a session's connections is announced, while it is
    // still in the connection pool; an unbound connection announces nothing.
    void lastConnectionIsAnnounced()
    {
        ServerFixture f;
        f.addUser(1);
        UserSession *session = f.createSession(1, ClientType::Android, QStringLiteral("device"));
        ServerFixture::Client first = f.connect(session);
        ServerFixture::Client second = f.connect(session);
        ServerFixture::Client unbound = f.connect();
        QList<qsizetype> connectionsSeen;
        QObject::connect(f.pool(), &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed,
                         [&](UserSession *announced) {
                             // A failing QCOMPARE in here returns from the lambda only, but still
                             // marks the test as failed.
                             QCOMPARE(announced, session);
                             connectionsSeen.append(
                                 f.connections()->connectionsByUserSessionId(session->userSessionId()).size());
                         });
        QVERIFY(ServerFixture::disconnect(unbound));
        QVERIFY(ServerFixture::disconnect(first));
        // Neither the unbound connection nor the first of two bound ones is a last connection.
        QCOMPARE(connectionsSeen, QList<qsizetype>());
        QVERIFY(ServerFixture::disconnect(second));
        // One announcement, and the count of 1 shows that the closing connection was still listed
        // when it came.
        QCOMPARE(connectionsSeen, QList<qsizetype>{1});
        // A mobile session with a device token outlives its last connection.
        QCOMPARE(f.pool()->userSessionByUserSessionId(session->userSessionId()), session);
    }

    // A stop is no session end: the sessions go without a word, and their
    // connections with them, while the connection pool is still whole.
    void serverStopsWithLiveSessions()
    {
        auto f = std::make_unique<ServerFixture>();
        f->addUser(1);
        std::vector<ServerFixture::Client> clients;
        for (ClientType type : {ClientType::Windows, ClientType::Web, ClientType::Android}) {
            UserSession *session = f->createSession(1, type, QStringLiteral("device"));
            clients.push_back(f->connect(session));
            clients.push_back(f->connect(session));
        }
        clients.push_back(f->connect());
        // The spies keep their own records, so they can be read after the pool is gone.
        QSignalSpy ended(f->pool(), &UserSessionPool::userSessionIsAboutToBeDestroyed);
        QSignalSpy lastConnections(f->pool(), &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed);
        // Destroys the server alone; the fixture and the test clients live on to see their
        // connections close.
        f->server.reset();
        QCOMPARE(ended.size(), 0);
        QCOMPARE(lastConnections.size(), 0);
        for (ServerFixture::Client &client : clients)
            QVERIFY(client.tls->waitForDisconnected());
    }
};

CORVAN_TEST_APPLICATION_MAIN(UserSessionPoolTest)
#include "UserSessionPoolTest.moc"
