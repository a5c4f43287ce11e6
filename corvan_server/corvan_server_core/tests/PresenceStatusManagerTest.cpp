#include "PresenceStatusManager.h"

#include "LogCapture.h"
#include "ServerFixture.h"
#include "TestApplication.h"
#include "client_server_protocol/PresenceStatusChangedEvent.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace client_server_protocol;

class PresenceStatusManagerTest : public QObject
{
    Q_OBJECT

    // The presence events the client received until it heard count
    // statuses in all, each as its "user:Status" pairs. For none, waits
    // out the next pass first.
    static QList<QStringList> heardEvents(ServerFixture::Client &client, qsizetype count)
    {
        if (count == 0)
            QTest::qWait(PresenceStatusManager::AnnouncementIntervalMs);
        QList<QStringList> events;
        qsizetype heard = 0;
        QDeadlineTimer deadline(TlsTestClient::Wait);
        do {
            for (const QByteArray &payload :
                 ServerFixture::received(client, NetworkMessageType::PresenceStatusChangedEvent, 0)) {
                const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
                const QMap<qint64, PresenceStatus> statuses =
                    static_cast<const PresenceStatusChangedEvent &>(*message).presenceStatuses();
                QStringList pairs;
                for (auto it = statuses.cbegin(); it != statuses.cend(); ++it)
                    pairs.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value().name()));
                heard += pairs.size();
                events.append(pairs);
            }
        } while (heard < count && !deadline.hasExpired());
        return events;
    }
    // The statuses heard, sorted: the events of one pass leave in no set order.
    static QStringList heard(ServerFixture::Client &client, qsizetype count)
    {
        QStringList pairs;
        for (const QStringList &event : heardEvents(client, count))
            pairs += event;
        pairs.sort();
        return pairs;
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
    // a mobile session kept without connection, "back" one that was idle
    // when it lost its connection and is connected again. The intercom
    // summary goes to the first session.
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
        QTest::newRow("connected again after idle") << "back" << none << "" << int(PresenceStatus::Available);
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
            if (state == QLatin1String("back")) {
                UserSession *session = f.createSession(7, ClientType::Android, QStringLiteral("device"));
                ServerFixture::Client lost = f.connect(session);
                session->setIdleState(true);
                QVERIFY(ServerFixture::disconnect(lost));
                clients.push_back(f.connect(session));
                created.append(session);
                continue;
            }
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
    // with 7, and user 7 himself; user 10 hears nothing of them.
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
        // In no room, he still hears himself.
        QCOMPARE(heard(unrelated, 1), QStringList{"10:Available"});
        QCOMPARE(heard(roomMate, 1), QStringList{"8:Available"});
        QCOMPARE(heard(admin, 2), (QStringList{"10:Available", "9:Available"}));

        QPointer<UserSession> session;
        ServerFixture::Client own = logIn(f, 7, &session);
        const auto everyoneHears = [&](PresenceStatus status) {
            const QStringList expected{QStringLiteral("7:") + status.name()};
            return heard(roomMate, 1) == expected && heard(admin, 1) == expected
                   && (!session || heard(own, 1) == expected);
        };
        QVERIFY(everyoneHears(PresenceStatus::Available));
        session->setIdleState(true);
        QVERIFY(everyoneHears(PresenceStatus::Away));
        f.server->presenceStatusManager()->setPresenceStatus(7, PresenceStatus::BusyWorking);
        QVERIFY(everyoneHears(PresenceStatus::BusyWorking));
        delete session;
        QVERIFY(everyoneHears(PresenceStatus::Offline));
        QCOMPARE(heard(unrelated, 0), QStringList());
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
        QCOMPARE(heard(roomMate, 2), (QStringList{"7:Available", "8:Available"}));

        session->setIdleState(true);
        session->setIdleState(false);
        QCOMPARE(heard(roomMate, 0), QStringList());

        f.server->presenceStatusManager()->setPresenceStatus(7, PresenceStatus::Away);
        f.server->presenceStatusManager()->setPresenceStatus(7, PresenceStatus::Sleeping);
        QCOMPARE(heard(roomMate, 1), QStringList{"7:Sleeping"});
    }

    // Forty logins into one room in one turn reach a member as one event;
    // then changes turn after turn go out a few at once, the rest gathered
    // at the end of the interval.
    void aBurstOfChangesIsGathered()
    {
        ServerFixture f;
        constexpr qint64 Users = 40;
        QList<qint64> userIds;
        for (qint64 userId = 1; userId <= Users; ++userId) {
            f.addUser(userId);
            userIds.append(userId);
        }
        f.addRoom(1, userIds);
        std::vector<ServerFixture::Client> clients;
        for (qint64 userId = 1; userId <= Users; ++userId)
            clients.push_back(f.connect());
        for (qint64 userId = 1; userId <= Users; ++userId)
            clients[userId - 1].connection->setUserSessionId(f.createSession(userId)->userSessionId());
        const QList<QStringList> logins = heardEvents(clients.front(), Users);
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins.first().size(), Users);

        constexpr qint64 Changes = 12;
        QElapsedTimer clock;
        clock.start();
        for (qint64 userId = 1; userId <= Changes; ++userId) {
            f.server->presenceStatusManager()->setPresenceStatus(userId, PresenceStatus::BusyWorking);
            settle();
        }
        const QList<QStringList> changes = heardEvents(clients.front(), Changes);
        // Up to the last event heard: on a busy machine the announcements
        // come in intervals after the changes.
        const qint64 intervals = clock.elapsed() / PresenceStatusManager::AnnouncementIntervalMs + 1;
        QStringList pairs;
        for (const QStringList &event : changes)
            pairs += event;
        pairs.sort();
        QStringList expected;
        for (qint64 userId = 1; userId <= Changes; ++userId)
            expected.append(QStringLiteral("%1:BusyWorking").arg(userId));
        expected.sort();
        QCOMPARE(pairs, expected);
        // One interval began with the logins' event.
        QVERIFY2(changes.size() <= intervals * PresenceStatusManager::AnnouncementsPerInterval,
                 qPrintable(QStringLiteral("%1 events in %2 intervals").arg(changes.size()).arg(intervals)));
    }

    // A change undone while its announcement waits for the interval's end
    // still goes out, with the status now: a client that asked for the
    // statuses in between holds the undone one.
    void changeUndoneWhileWaitingIsAnnounced()
    {
        ServerFixture f;
        f.addUser(7);
        f.addUser(8);
        f.addRoom(1, {7, 8});
        ServerFixture::Client roomMate = logIn(f, 8);
        ServerFixture::Client own = logIn(f, 7);
        QCOMPARE(heard(roomMate, 2), (QStringList{"7:Available", "8:Available"}));
        PresenceStatusManager *manager = f.server->presenceStatusManager();
        // Fills the interval's allowance, one announcement a turn.
        const QList<PresenceStatus> fillers{PresenceStatus::BusyWorking, PresenceStatus::Sleeping,
                                            PresenceStatus::BusyMeeting, PresenceStatus::BusyWorking};
        for (const PresenceStatus &status : fillers) {
            manager->setPresenceStatus(8, status);
            settle();
        }
        manager->setPresenceStatus(7, PresenceStatus::Away);
        settle();
        QCOMPARE(manager->finalPresenceStatus(7), PresenceStatus::Away);
        manager->setPresenceStatus(7, PresenceStatus::Available);
        settle();
        // Past the interval's end, everything waiting has gone out.
        QTest::qWait(PresenceStatusManager::AnnouncementIntervalMs);
        QStringList heardOf7;
        for (const QStringList &event : heardEvents(roomMate, 0)) {
            for (const QString &pair : event) {
                if (pair.startsWith(QLatin1String("7:")))
                    heardOf7.append(pair);
            }
        }
        QVERIFY(!heardOf7.isEmpty());
        QCOMPARE(heardOf7.last(), QStringLiteral("7:Available"));
    }

    // Users who come, choose a status and are deleted leave no status
    // behind, whether their session ends before the deletion or after it;
    // the administrator still hears each of them go offline, and a user who
    // stays keeps what he chose.
    void deletedUsersStatusesAreForgotten_data()
    {
        QTest::addColumn<bool>("sessionEndsFirst");
        QTest::newRow("session ends, then the user is deleted") << true;
        QTest::newRow("user deleted, then his session ends") << false;
    }
    void deletedUsersStatusesAreForgotten()
    {
        QFETCH(bool, sessionEndsFirst);
        ServerFixture f;
        f.addUser(7);
        f.addUser(8, true);
        PresenceStatusManager *presence = f.server->presenceStatusManager();
        ServerFixture::Client admin = logIn(f, 8);
        QCOMPARE(heard(admin, 1), QStringList{"8:Available"});
        presence->setPresenceStatus(7, PresenceStatus::BusyWorking);
        settle();
        const qsizetype kept = presence->keptStatusCount();
        QStringList wentOffline;
        for (qint64 userId = 100; userId < 200; ++userId) {
            f.addUser(userId);
            QPointer<UserSession> session = f.createSession(userId);
            presence->setPresenceStatus(userId, PresenceStatus::BusyWorking);
            settle();
            QCOMPARE(presence->finalPresenceStatus(userId), PresenceStatus::BusyWorking);
            if (sessionEndsFirst) {
                delete session;
                settle();
            }
            f.engine()->userEngine()->deleteUserByUserId(userId);
            settle();
            delete session;
            settle();
            wentOffline.append(QStringLiteral("%1:Offline").arg(userId));
        }
        QCOMPARE(presence->keptStatusCount(), kept);
        // A choice and the end after it may be heard as the end alone.
        QStringList statuses;
        const auto allWentOffline = [&] {
            return std::all_of(wentOffline.cbegin(), wentOffline.cend(),
                               [&](const QString &offline) { return statuses.contains(offline); });
        };
        QDeadlineTimer deadline(TlsTestClient::Wait);
        while (!allWentOffline() && !deadline.hasExpired())
            statuses += heard(admin, 1);
        QVERIFY(allWentOffline());
        f.createSession(7);
        settle();
        QCOMPARE(presence->finalPresenceStatus(7), PresenceStatus::BusyWorking);
    }

    // A status read before the user's first refresh is still announced to
    // those who did not read it.
    void statusReadFirstIsStillAnnounced()
    {
        ServerFixture f;
        f.addUser(7);
        f.addUser(8);
        f.addRoom(1, {7, 8});
        ServerFixture::Client roomMate = logIn(f, 8);
        QCOMPARE(heard(roomMate, 1), QStringList{"8:Available"});
        f.createSession(7);
        QCOMPARE(f.server->presenceStatusManager()->finalPresenceStatus(7), PresenceStatus::Away);
        QCOMPARE(heard(roomMate, 1), QStringList{"7:Away"});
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
