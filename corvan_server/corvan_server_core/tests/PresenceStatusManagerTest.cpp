#include "PresenceStatusManager.h"

#include "LogCapture.h"
#include "ServerFixture.h"
#include "TestApplication.h"
#include "client_server_protocol/PresenceStatusChangedEvent.h"

#include <QTest>

#include <vector>

using namespace client_server_protocol;

class PresenceStatusManagerTest : public QObject
{
    Q_OBJECT

    static QByteArray presenceEvent(qint64 userId, PresenceStatus status)
    {
        return PresenceStatusChangedEvent({{userId, status}}).toByteArray(false);
    }
    static QList<QByteArray> presenceEvents(ServerFixture::Client &client, qsizetype count)
    {
        return ServerFixture::received(client, NetworkMessageType::PresenceStatusChangedEvent, count);
    }
    // The deferred refreshes of this turn run.
    static void settle() { QCoreApplication::processEvents(); }
    // A session created and bound in one turn, as a login does it.
    static ServerFixture::Client logIn(ServerFixture &f, qint64 userId, QPointer<UserSession> *session = nullptr)
    {
        ServerFixture::Client client = f.connect();
        UserSession *created = f.createSession(userId);
        client.connection->setUserSessionId(created->userSessionId());
        if (session)
            *session = created;
        return client;
    }

private slots:
    // Sessions of user 7: "on" connected, "idle" connected and idle, "off"
    // a mobile session kept without connection. The intercom summary goes
    // to the first session.
    void finalStatusFollowsTheSessions_data()
    {
        QTest::addColumn<QString>("sessions");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("intercom");
        QTest::addColumn<int>("expected");
        const int none = PresenceStatus::Undefined;
        QTest::newRow("no session") << "" << none << "" << int(PresenceStatus::Offline);
        QTest::newRow("no session, selection kept aside")
            << "" << int(PresenceStatus::BusyWorking) << "" << int(PresenceStatus::Offline);
        QTest::newRow("connected") << "on" << none << "" << int(PresenceStatus::Available);
        QTest::newRow("idle") << "idle" << none << "" << int(PresenceStatus::Away);
        QTest::newRow("idle and connected") << "idle on" << none << "" << int(PresenceStatus::Available);
        QTest::newRow("kept without connection") << "off" << none << "" << int(PresenceStatus::Away);
        QTest::newRow("selected Available, idle")
            << "idle" << int(PresenceStatus::Available) << "" << int(PresenceStatus::Away);
        QTest::newRow("selected BusyWorking, idle")
            << "idle" << int(PresenceStatus::BusyWorking) << "" << int(PresenceStatus::BusyWorking);
        QTest::newRow("selected Sleeping, kept without connection")
            << "off" << int(PresenceStatus::Sleeping) << "" << int(PresenceStatus::Sleeping);
        QTest::newRow("selected Away, connected")
            << "on" << int(PresenceStatus::Away) << "talk" << int(PresenceStatus::Away);
        QTest::newRow("talking") << "on" << none << "talk" << int(PresenceStatus::BusyMeeting);
        QTest::newRow("listening") << "on" << none << "listen" << int(PresenceStatus::BusyMeeting);
        QTest::newRow("camera only") << "on" << none << "camera" << int(PresenceStatus::Available);
        QTest::newRow("talking while idle") << "idle" << none << "talk" << int(PresenceStatus::Away);
    }
    void finalStatusFollowsTheSessions()
    {
        QFETCH(QString, sessions);
        QFETCH(int, selected);
        QFETCH(QString, intercom);
        QFETCH(int, expected);
        ServerFixture f;
        f.addUser(7);
        std::vector<ServerFixture::Client> clients;
        QList<UserSession *> created;
        for (const QString &state : sessions.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            UserSession *session = state == QLatin1String("off")
                                       ? f.createSession(7, ClientType::Android, QStringLiteral("device"))
                                       : f.createSession(7);
            if (state != QLatin1String("off"))
                clients.push_back(f.connect(session));
            session->setIdleState(state == QLatin1String("idle"));
            created.append(session);
        }
        if (selected != PresenceStatus::Undefined)
            f.server->presenceStatusManager()->setPresenceStatus(7, PresenceStatus::fromInt(selected));
        if (!intercom.isEmpty()) {
            const FlatSet<qint64> room{5};
            created.first()->setUserIntercomSummary(UserIntercomSummary(
                7, intercom == QLatin1String("listen") ? room : FlatSet<qint64>(),
                intercom == QLatin1String("talk") ? room : FlatSet<qint64>(),
                intercom == QLatin1String("camera") ? room : FlatSet<qint64>(), {}));
        }
        settle();
        QCOMPARE(f.server->presenceStatusManager()->finalPresenceStatus(7).toInt(), expected);
    }

    // User 7's changes reach administrator 9 and user 8, who shares a room
    // with 7, and user 7 himself; user 10 hears nothing.
    void changesReachAdministratorsAndRoomMates()
    {
        ServerFixture f;
        f.addUser(7);
        f.addUser(8);
        f.addUser(9, true);
        f.addUser(10);
        f.addRoom(1, {7, 8});
        ServerFixture::Client roomMate = logIn(f, 8);
        ServerFixture::Client admin = logIn(f, 9);
        ServerFixture::Client unrelated = logIn(f, 10);
        QCOMPARE(presenceEvents(roomMate, 1).size(), 1);
        QCOMPARE(presenceEvents(admin, 2).size(), 2);

        QPointer<UserSession> session;
        ServerFixture::Client own = logIn(f, 7, &session);
        const auto everyoneHears = [&](PresenceStatus status) {
            const QList<QByteArray> expected{presenceEvent(7, status)};
            return presenceEvents(roomMate, 1) == expected && presenceEvents(admin, 1) == expected
                   && (!session || presenceEvents(own, 1) == expected);
        };
        QVERIFY(everyoneHears(PresenceStatus::Available));
        session->setIdleState(true);
        QVERIFY(everyoneHears(PresenceStatus::Away));
        f.server->presenceStatusManager()->setPresenceStatus(7, PresenceStatus::BusyWorking);
        QVERIFY(everyoneHears(PresenceStatus::BusyWorking));
        delete session;
        QVERIFY(everyoneHears(PresenceStatus::Offline));
        QCOMPARE(presenceEvents(unrelated, 0), QList<QByteArray>());
    }

    // Changes within one turn are judged by the state they leave: two that
    // cancel each other announce nothing, two selections announce the last.
    void changesWithinATurnAreJudgedTogether()
    {
        ServerFixture f;
        f.addUser(7);
        f.addUser(8);
        f.addRoom(1, {7, 8});
        ServerFixture::Client roomMate = logIn(f, 8);
        QPointer<UserSession> session;
        ServerFixture::Client own = logIn(f, 7, &session);
        QCOMPARE(presenceEvents(roomMate, 2).size(), 2);

        session->setIdleState(true);
        session->setIdleState(false);
        QCOMPARE(presenceEvents(roomMate, 0), QList<QByteArray>());

        f.server->presenceStatusManager()->setPresenceStatus(7, PresenceStatus::Away);
        f.server->presenceStatusManager()->setPresenceStatus(7, PresenceStatus::Sleeping);
        QCOMPARE(presenceEvents(roomMate, 1), QList<QByteArray>{presenceEvent(7, PresenceStatus::Sleeping)});
    }

    // A status read before the user's first refresh is kept; the refresh
    // then finds nothing new to announce.
    void statusReadFirstIsNotAnnounced()
    {
        ServerFixture f;
        f.addUser(7);
        f.addUser(8);
        f.addRoom(1, {7, 8});
        ServerFixture::Client roomMate = logIn(f, 8);
        QCOMPARE(presenceEvents(roomMate, 1).size(), 1);
        f.createSession(7);
        QCOMPARE(f.server->presenceStatusManager()->finalPresenceStatus(7), PresenceStatus::Away);
        QCOMPARE(presenceEvents(roomMate, 0), QList<QByteArray>());
    }

    // The log names a missing session by its hash, never by its id.
    void bindingWithoutSessionIsLoggedByHash()
    {
        ServerFixture f;
        ServerFixture::Client client = f.connect();
        const QByteArray userSessionId = UserSession::generateUserSessionId();
        LogCapture capture;
        client.connection->setUserSessionId(userSessionId);
        const QString hash = QString::fromLatin1(NetworkMessage::userSessionIdHash(userSessionId).toHex());
        QCOMPARE(capture.lines().filter(QStringLiteral("UserSession not found")),
                 QStringList{QStringLiteral("critical UserSession not found by userSessionId \"%1\"").arg(hash)});
        QVERIFY(!capture.lines().join(QLatin1Char('\n')).contains(QString::fromLatin1(userSessionId.toHex())));
    }
};

CORVAN_TEST_APPLICATION_MAIN(PresenceStatusManagerTest)
#include "PresenceStatusManagerTest.moc"
