#include "UserSessionInfoWatcher.h"

#include "ServerFixture.h"
#include "TestApplication.h"
#include "client_server_protocol/UdpCryptKeyChangedEvent.h"
#include "client_server_protocol/UserSessionCreatedEvent.h"
#include "client_server_protocol/UserSessionDeletedEvent.h"
#include "client_server_protocol/UserSessionInfoUpdatedEvent.h"

#include <QTest>

using namespace client_server_protocol;

class UserSessionInfoWatcherTest : public QObject
{
    Q_OBJECT

    static UserSessionInfo infoOf(const UserSession *session, quint32 address)
    {
        return UserSessionInfo(session->userSessionIdHash(), session->createdUtcMillis(), address,
                               session->clientType());
    }

    // Everything a client received by the time the events of one step are out.
    static QList<QByteArray> receivedBy(ServerFixture::Client &client, qsizetype count)
    {
        if (!client.tls->waitForPayloads(count))
            qWarning() << "Fewer payloads than expected:" << client.tls->payloadCount();
        QTest::qWait(50);
        return client.tls->takePayloads();
    }

private slots:
    // A session of user 7 is created, bound, loses its connection and
    // ends; every connection of user 7, the new one included once bound,
    // hears of it, and user 8 hears nothing.
    void eventsReachTheUsersConnections()
    {
        ServerFixture f;
        f.addUser(7);
        f.addUser(8);
        ServerFixture::Client first = f.connect(f.createSession(7));
        ServerFixture::Client other = f.connect(f.createSession(8));
        // Each its key and its own binding.
        receivedBy(first, 2);
        receivedBy(other, 2);

        QPointer<UserSession> session = f.createSession(7, ClientType::Android, QStringLiteral("device"));
        QCOMPARE(receivedBy(first, 1), QList<QByteArray>{UserSessionCreatedEvent(infoOf(session, 0)).toByteArray(false)});

        ServerFixture::Client second = f.connect(session);
        const QByteArray bound = UserSessionInfoUpdatedEvent(infoOf(session, 0x7F000001)).toByteArray(false);
        QCOMPARE(receivedBy(first, 1), QList<QByteArray>{bound});
        QCOMPARE(receivedBy(second, 2),
                 (QList<QByteArray>{UdpCryptKeyChangedEvent(session->udpCryptKey()).toByteArray(false), bound}));

        QVERIFY(ServerFixture::disconnect(second));
        QCOMPARE(receivedBy(first, 1),
                 QList<QByteArray>{UserSessionInfoUpdatedEvent(infoOf(session, 0)).toByteArray(false)});

        const QByteArray hash = session->userSessionIdHash();
        delete session;
        QCOMPARE(receivedBy(first, 1), QList<QByteArray>{UserSessionDeletedEvent(hash).toByteArray(false)});
        QCOMPARE(other.tls->takePayloads(), QList<QByteArray>());
    }

    // The deferred events keep ids: a session gone before its turn is
    // announced only as gone.
    void sessionGoneBeforeItsEvents()
    {
        ServerFixture f;
        f.addUser(7);
        ServerFixture::Client first = f.connect(f.createSession(7));
        receivedBy(first, 2);
        UserSession *session = f.createSession(7);
        const QByteArray hash = session->userSessionIdHash();
        delete session;
        QCOMPARE(receivedBy(first, 1), QList<QByteArray>{UserSessionDeletedEvent(hash).toByteArray(false)});
    }
};

CORVAN_TEST_APPLICATION_MAIN(UserSessionInfoWatcherTest)
#include "UserSessionInfoWatcherTest.moc"
