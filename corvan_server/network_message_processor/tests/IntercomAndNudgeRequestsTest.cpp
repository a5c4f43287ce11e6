#include "MediaTestScene.h"

#include "RecordingPushNotificationSender.h"

#include "GreenTimer.h"
#include "intercom/NudgeLimiter.h"

#include "client_server_protocol/NudgeEvent.h"
#include "client_server_protocol/SendNudgeRequest.h"
#include "client_server_protocol/UserIntercomSummariesRequest.h"
#include "client_server_protocol/UserIntercomSummariesResponse.h"

#include <QScopeGuard>
#include <QTest>

using namespace client_server_protocol;
using network_message_processor_impl::NudgeLimiter;
using processor_test_requests::clientRequestOf;

namespace {

constexpr qint64 IntercomSilentRoom = 3;

// The merged summaries of an answer, one line per user.
QStringList intercomSummaryLines(const UserIntercomSummariesResponse &answer)
{
    QStringList lines;
    for (const UserIntercomSummary &summary : answer.userIntercomSummaries())
        lines.append(MediaTestScene::describe(summary));
    return lines;
}

} // namespace

// Choosing the intercom's rooms, reading the room partners' choices and
// nudging members of a room, over real connections.
class IntercomAndNudgeRequestsTest : public QObject
{
    Q_OBJECT

private slots:
    // Rooms without the matching right leave the summary silently; the
    // merged summary goes to the users sharing a room, once per change.
    void summaryIsRestrictedAndAnnounced()
    {
        MediaTestScene scene;
        scene.areIntercomSummariesShown = true;
        scene.server.data.addRoom(IntercomSilentRoom, RoomType::Public,
                                  permissions_text::room(QStringLiteral("canIntercomListen=D canIntercomStreamVideo=D")));
        scene.server.data.addMember(MediaTestScene::Sender, IntercomSilentRoom);
        const QStringList names{"S", "R", "O"};
        QVERIFY(scene.logIn(names));
        scene.received(names);

        QVERIFY(scene.setIntercom("S", {1, 3}, {1}, {2}, {1, 3}));
        QCOMPARE(scene.session("S")->userIntercomSummary().roomIdsToReceiveAudioFrom().list(), QList<qint64>{1});
        const QString merged = QStringLiteral("intercom 10: listen {1} talk {1} watch {2} stream {1}");
        QCOMPARE(scene.received(names), QStringList{"R: " + merged});

        QVERIFY(scene.setIntercom("S", {1, 3}, {1}, {2}, {1, 3}));
        QCOMPARE(scene.received(names), QStringList());
    }

    // Each user's sessions merged set by set; every user sharing a room is
    // listed, one without sessions empty; a user without rooms gets nobody.
    void summariesAreMerged()
    {
        MediaTestScene scene;
        QVERIFY(scene.logIn({"S", "S2", "R", "O"}));
        QVERIFY(scene.setIntercom("S", {1}, {}, {}, {}));
        QVERIFY(scene.setIntercom("S2", {2}, {1}, {}, {}));
        QVERIFY(scene.setIntercom("R", {}, {}, {1}, {}));

        const auto answer = scene.answer<UserIntercomSummariesResponse>("R", UserIntercomSummariesRequest(7));
        QVERIFY(answer);
        QCOMPARE(intercomSummaryLines(*answer),
                 (QStringList{"10: listen {1,2} talk {1} watch {} stream {}", "11: listen {} talk {} watch {1} stream {}",
                              "12: listen {} talk {} watch {} stream {}"}));
        const auto alone = scene.answer<UserIntercomSummariesResponse>("O", UserIntercomSummariesRequest(8));
        QVERIFY(alone);
        QCOMPARE(intercomSummaryLines(*alone), QStringList());
    }

    // The sender holds the intercom of the silent room through the
    // administrator role alone. Once the role is taken, the summaries read
    // by him and his room partners, the event they get and a repeated choice
    // of the same rooms all leave that room out.
    void summariesLoseTheRoomsOfATakenRole()
    {
        MediaTestScene scene;
        scene.areIntercomSummariesShown = true;
        scene.server.addUserWithPassword(MediaTestScene::Sender, UserStatus::Active, true);
        scene.server.data.addRoom(IntercomSilentRoom, RoomType::Public,
                                  permissions_text::room(QStringLiteral("canUseIntercom=D")));
        scene.server.data.addMember(MediaTestScene::Sender, IntercomSilentRoom);
        scene.server.data.addMember(MediaTestScene::Receiver, IntercomSilentRoom);
        const QStringList names{"S", "R"};
        QVERIFY(scene.logIn(names));
        QVERIFY(scene.setIntercom("S", {1, 3}, {1, 3}, {}, {3}));
        QCOMPARE(scene.received(names), QStringList{"R: intercom 10: listen {1,3} talk {1,3} watch {} stream {3}"});

        Engine *engine = scene.server.data.engine;
        const User admin = engine->userEngine()->findUserByUserId(MediaTestScene::Sender);
        engine->userEngine()->updateUser(User(admin.userId(), admin.userName(), admin.passwordHash(), admin.status(),
                                              false, admin.properties(), admin.createdUtcMillis(),
                                              admin.lastModifiedUtcMillis() + 1));
        const QString narrowed = QStringLiteral("10: listen {1} talk {1} watch {} stream {}");
        // Each answer leaves the main thread after the event the change sent
        // there, so the event is in by then.
        for (const QString &name : names) {
            const auto answer = scene.answer<UserIntercomSummariesResponse>(name, UserIntercomSummariesRequest(7));
            QVERIFY(answer);
            QCOMPARE(intercomSummaryLines(*answer).value(0), narrowed);
        }
        QCOMPARE(scene.received(names), (QStringList{"S: intercom " + narrowed, "R: intercom " + narrowed}));

        QVERIFY(scene.setIntercom("S", {1, 3}, {1, 3}, {}, {3}));
        QCOMPARE(MediaTestScene::describe(scene.session("S")->userIntercomSummary()), narrowed);
        QCOMPARE(scene.received(names), QStringList());
    }

    // Listed members' connected sessions get the event once, whoever is
    // listed twice; outsiders nothing; devices with a token a push, unless
    // their session is ending.
    void nudges_data()
    {
        QTest::addColumn<QList<qint64>>("userIds");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("pushes");

        const QString nudge = QStringLiteral("NudgeEvent[m_roomId=1, m_senderUserId=10]");
        QTest::newRow("a member listed twice") << QList<qint64>{11, 11} << QStringList{"R: " + nudge, "R2: " + nudge}
                                               << QStringList{"nudge 10 in 1 to 11"};
        QTest::newRow("an outsider") << QList<qint64>{13} << QStringList() << QStringList();
        QTest::newRow("the sender himself") << QList<qint64>{10, 12} << QStringList{"S: " + nudge, "W: " + nudge}
                                            << QStringList();
    }

    void nudges()
    {
        QFETCH(QList<qint64>, userIds);
        QFETCH(QStringList, events);
        QFETCH(QStringList, pushes);

        const RecordingPushNotificationSender::Installation installation;
        {
            MediaTestScene scene;
            const QStringList names{"S", "R", "R2", "W", "O"};
            QVERIFY(scene.logIn(names));
            // A phone of user 11 without a connection.
            scene.server.sessions()->createUserSession(MediaTestScene::Receiver, UserSession::generateUserSessionId(),
                                                       ClientType::Android, QStringLiteral("device"), QString(),
                                                       QByteArray(), true);
            // And one whose session is ending, as a password change ends
            // it: its device is being logged out and hears nothing more.
            scene.server.sessions()
                ->createUserSession(MediaTestScene::Receiver, UserSession::generateUserSessionId(),
                                    ClientType::iOS, QStringLiteral("old device"), QString(), QByteArray(), true)
                ->end(3600 * 1000);
            const auto answer = scene.answer<SendNudgeResponse>(
                "S", *clientRequestOf<SendNudgeRequest>(7, MediaTestScene::SharedRoom, userIds));
            QVERIFY(answer);
            QCOMPARE(answer->error(), ResponseError());
            QCOMPARE(scene.received(names), events);
            QCOMPARE(RecordingPushNotificationSender::last()->pushes, pushes);
        }
    }

    // A sender nudges one member at most once in the interval: a second
    // nudge at once reaches only those not nudged by him already; another
    // sender, or the same one after the interval, gets through.
    void nudgesPerSenderAndTarget_data()
    {
        QTest::addColumn<QString>("secondSender");
        QTest::addColumn<QList<qint64>>("secondUserIds");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("pushes");

        const QString bySender = QStringLiteral("NudgeEvent[m_roomId=1, m_senderUserId=10]");
        const QString byWatcher = QStringLiteral("NudgeEvent[m_roomId=1, m_senderUserId=12]");
        const qint64 interval = NudgeLimiter::IntervalInMillis;
        QTest::newRow("again at once") << "S" << QList<qint64>{11} << qint64(0) << QStringList() << QStringList();
        QTest::newRow("again a moment short of the interval")
            << "S" << QList<qint64>{11} << interval - 1 << QStringList() << QStringList();
        QTest::newRow("again after the interval") << "S" << QList<qint64>{11} << interval
                                                  << QStringList{"R: " + bySender, "R2: " + bySender}
                                                  << QStringList{"nudge 10 in 1 to 11"};
        QTest::newRow("with one more member at once")
            << "S" << QList<qint64>{11, 12} << qint64(0) << QStringList{"W: " + bySender} << QStringList();
        QTest::newRow("by another sender at once") << "W" << QList<qint64>{11} << qint64(0)
                                                   << QStringList{"R: " + byWatcher, "R2: " + byWatcher}
                                                   << QStringList{"nudge 12 in 1 to 11"};
    }
    void nudgesPerSenderAndTarget()
    {
        QFETCH(QString, secondSender);
        QFETCH(QList<qint64>, secondUserIds);
        QFETCH(qint64, after);
        QFETCH(QStringList, events);
        QFETCH(QStringList, pushes);

        // Stands still but for the step below.
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        GreenTimer::setThreadClock([&now] { return now; });
        const auto restoreClock = qScopeGuard([] { GreenTimer::setThreadClock({}); });
        const RecordingPushNotificationSender::Installation installation;
        {
            MediaTestScene scene;
            const QStringList names{"S", "R", "R2", "W"};
            QVERIFY(scene.logIn(names));
            scene.server.sessions()->createUserSession(MediaTestScene::Receiver, UserSession::generateUserSessionId(),
                                                       ClientType::Android, QStringLiteral("device"), QString(),
                                                       QByteArray(), true);
            const auto first = scene.answer<SendNudgeResponse>(
                "S", *clientRequestOf<SendNudgeRequest>(7, MediaTestScene::SharedRoom, QList<qint64>{11}));
            QVERIFY(first);
            scene.received(names);
            RecordingPushNotificationSender::last()->pushes.clear();

            now += after;
            const auto second = scene.answer<SendNudgeResponse>(
                secondSender, *clientRequestOf<SendNudgeRequest>(8, MediaTestScene::SharedRoom, secondUserIds));
            QVERIFY(second);
            QCOMPARE(second->error(), ResponseError());
            QCOMPARE(scene.received(names), events);
            QCOMPARE(RecordingPushNotificationSender::last()->pushes, pushes);
        }
    }
};

QTEST_GUILESS_MAIN(IntercomAndNudgeRequestsTest)
#include "IntercomAndNudgeRequestsTest.moc"
