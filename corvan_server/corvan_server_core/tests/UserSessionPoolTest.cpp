#include "UserSessionPool.h"

#include "ServerFixture.h"
#include "TestApplication.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

class UserSessionPoolTest : public QObject
{
    Q_OBJECT

    static QList<UserSession *> sorted(QList<UserSession *> sessions)
    {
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
        QCOMPARE(pool->userSessionByUserSessionId(newer->userSessionIdHash()), nullptr);
        QCOMPARE(pool->userSessionByUserSessionId(QByteArray()), nullptr);
        QCOMPARE(pool->userSessionsByUserId(1), (QList<UserSession *>{newer, older}));
        QCOMPARE(pool->userSessionsByUserId(3), QList<UserSession *>());
        QCOMPARE(pool->userSessionsByUserIds({2, 1, 2}), (QList<UserSession *>{other, newer, older, other}));
        QCOMPARE(pool->userSessionsByUserIds({}), QList<UserSession *>());
        QCOMPARE(pool->userSessionsByRoomIds({10}), (QList<UserSession *>{newer, older, other}));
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
        const QByteArray id = ending->userSessionId();
        const QByteArray hash = ending->userSessionIdHash();
        bool wasFound = false;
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
                             QCOMPARE(announced, session);
                             connectionsSeen.append(
                                 f.connections()->connectionsByUserSessionId(session->userSessionId()).size());
                         });
        QVERIFY(ServerFixture::disconnect(unbound));
        QVERIFY(ServerFixture::disconnect(first));
        QCOMPARE(connectionsSeen, QList<qsizetype>());
        QVERIFY(ServerFixture::disconnect(second));
        QCOMPARE(connectionsSeen, QList<qsizetype>{1});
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
        QSignalSpy ended(f->pool(), &UserSessionPool::userSessionIsAboutToBeDestroyed);
        QSignalSpy lastConnections(f->pool(), &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed);
        f->server.reset();
        QCOMPARE(ended.size(), 0);
        QCOMPARE(lastConnections.size(), 0);
        for (ServerFixture::Client &client : clients)
            QVERIFY(client.tls->waitForDisconnected());
    }
};

CORVAN_TEST_APPLICATION_MAIN(UserSessionPoolTest)
#include "UserSessionPoolTest.moc"
