#include "MediaTestScene.h"

#include "GreenTimer.h"

#include "client_server_protocol/KeyFrameForScreenSharingRequiredRequest.h"
#include "client_server_protocol/LogoutRequest.h"
#include "client_server_protocol/NotifyScreenSharingFinishedCommand.h"
#include "client_server_protocol/SendScreenVideoFrameRequest.h"
#include "client_server_protocol/SetRemoteControlEnabledRequest.h"
#include "client_server_protocol/SvcVideoFrameEventConfirmationCommand.h"
#include "client_server_protocol/TransmitSvcVideoFrameRequest.h"
#include "client_server_protocol/TransmitSvcVideoFrameResponse.h"
#include "client_server_protocol/TransmitVideoFrameRequest.h"
#include "client_server_protocol/TransmitVideoFrameResponse.h"

#include <QDateTime>
#include <QTest>

using namespace client_server_protocol;
using processor_test_requests::clientRequestOf;

namespace {

using MediaRooms = QList<qint64>;

// Sends one camera frame from S, scalable or plain, and waits for its answer.
bool mediaSendFrame(MediaTestScene &scene, bool isScalable, int layerCount = 3, const QString &from = QStringLiteral("S"))
{
    if (isScalable)
        return scene.answer<TransmitSvcVideoFrameResponse>(
                   from, *clientRequestOf<TransmitSvcVideoFrameRequest>(scene.nextRequestId++,
                                                                         MediaTestScene::svcFrameBytes(layerCount)))
               != nullptr;
    return scene.answer<TransmitVideoFrameResponse>(
               from, *clientRequestOf<TransmitVideoFrameRequest>(scene.nextRequestId++,
                                                                  MediaTestScene::videoFrameBytes("frame")))
           != nullptr;
}

// The lines of the frame events, scalable or plain, that S's frame reaches.
QStringList mediaFrameLines(const QStringList &receivers, bool isScalable)
{
    QStringList lines;
    for (const QString &receiver : receivers)
        lines.append(receiver + (isScalable ? QStringLiteral(": svc #1 from 10, 3 layers") : QStringLiteral(": video from 10, frame")));
    return lines;
}

} // namespace

// Camera and screen frames, key-frame requests and remote-control grants of
// logged-in clients over real connections.
class MediaRequestsTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { GreenTimer::setThreadClock({}); }

    // Who receives S's camera frames: the sessions of the members of the
    // rooms S streams to whose summaries watch one of those rooms; S itself
    // only with its video echo on and its own summary watching.
    void cameraReceivers_data()
    {
        QTest::addColumn<MediaRooms>("senderStreamsTo");
        QTest::addColumn<MediaRooms>("senderWatches");
        QTest::addColumn<bool>("isEchoed");
        QTest::addColumn<QStringList>("receivers");

        QTest::newRow("streaming nowhere") << MediaRooms{} << MediaRooms{1} << true << QStringList();
        QTest::newRow("watchers of the streamed room") << MediaRooms{1} << MediaRooms{1} << false
                                                       << QStringList{"S2", "R"};
        QTest::newRow("echo on, own summary watching") << MediaRooms{1} << MediaRooms{1} << true
                                                       << QStringList{"S", "S2", "R"};
        QTest::newRow("echo on, own summary watching elsewhere") << MediaRooms{1} << MediaRooms{2} << true
                                                                 << QStringList{"S2", "R"};
        QTest::newRow("the other room: its watcher") << MediaRooms{2} << MediaRooms{} << false << QStringList{"W"};
        QTest::newRow("both rooms") << MediaRooms{1, 2} << MediaRooms{} << false << QStringList{"S2", "R", "W"};
    }

    void cameraReceivers()
    {
        QFETCH(MediaRooms, senderStreamsTo);
        QFETCH(MediaRooms, senderWatches);
        QFETCH(bool, isEchoed);
        QFETCH(QStringList, receivers);

        const QStringList names{"S", "S2", "R", "W", "O"};
        for (bool isScalable : {true, false}) {
            MediaTestScene scene;
            QVERIFY(scene.logIn(names));
            QVERIFY(scene.setSummary("S", senderStreamsTo, senderWatches));
            QVERIFY(scene.setSummary("S2", {}, {1}));
            QVERIFY(scene.setSummary("R", {}, {1}));
            // W watches only the other room; O watches nothing it may.
            QVERIFY(scene.setSummary("W", {}, {2}));
            QVERIFY(scene.setSummary("O", {}, {1}));
            QVERIFY(scene.setEcho("S", isEchoed, false));
            scene.received(names);

            QVERIFY(mediaSendFrame(scene, isScalable));
            QCOMPARE(scene.received(names), mediaFrameLines(receivers, isScalable));
        }
    }

    // The scalable answer carries the server's time, also without a session
    // to relay for.
    void scalableAnswerCarriesTheTime()
    {
        MediaTestScene scene;
        QVERIFY(scene.logIn({"S"}));
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto answer = scene.answer<TransmitSvcVideoFrameResponse>(
            "S", *clientRequestOf<TransmitSvcVideoFrameRequest>(7, MediaTestScene::svcFrameBytes(1)));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QVERIFY(answer->serverUtcTimestampInMillis() >= before);
        QVERIFY(answer->serverUtcTimestampInMillis() <= QDateTime::currentMSecsSinceEpoch());
    }

    // Each receiver's flow control: 40 unconfirmed events withhold its
    // frames, while the others keep receiving; a frame withheld 2500 ms
    // after the start lowers the sender's layers for that receiver.
    void scalableFlowControl_data()
    {
        QTest::addColumn<QStringList>("receivers");
        QTest::addColumn<int>("confirmedByR");
        QTest::addColumn<qint64>("pause");
        QTest::addColumn<QStringList>("lastEvents");

        QTest::newRow("two sessions: the 41st and 42nd withheld")
            << QStringList{"R"} << 0 << qint64(0) << QStringList{"R: svc #40 from 10, 3 layers"};
        QTest::newRow("two sessions: a confirmation frees one place")
            << QStringList{"R"} << 1 << qint64(0) << QStringList{"R: svc #41 from 10, 3 layers"};
        QTest::newRow("two sessions: withheld after 2500 ms, then one layer less")
            << QStringList{"R"} << 1 << qint64(2500) << QStringList{"R: svc #41 from 10, 2 layers"};
        QTest::newRow("three sessions: the other receiver goes on")
            << QStringList{"R", "S2"} << 0 << qint64(0)
            << QStringList{"R: svc #40 from 10, 3 layers", "S2: svc #42 from 10, 3 layers"};
    }

    void scalableFlowControl()
    {
        QFETCH(QStringList, receivers);
        QFETCH(int, confirmedByR);
        QFETCH(qint64, pause);
        QFETCH(QStringList, lastEvents);

        qint64 now = QDateTime::currentMSecsSinceEpoch();
        GreenTimer::setThreadClock([&now] { return now; });
        MediaTestScene scene;
        QVERIFY(scene.logIn(QStringList{"S"} + receivers));
        QVERIFY(scene.setSummary("S", {1}, {}));
        for (const QString &receiver : receivers)
            QVERIFY(scene.setSummary(receiver, {}, {1}));

        for (int i = 0; i < 41; ++i) {
            QVERIFY(mediaSendFrame(scene, true));
            now += 1;
        }
        const auto toR = scene.messagesOf("R");
        QCOMPARE(toR.size(), 40);
        // S2 confirms everything it got, R its first events only; a ping
        // round trip sees each confirmation handled before the next frame.
        if (receivers.contains("S2")) {
            for (const auto &message : scene.messagesOf("S2")) {
                const auto &event = static_cast<const SvcVideoFrameEvent &>(*message);
                scene.client("S2").send(SvcVideoFrameEventConfirmationCommand(event.svcVideoFrameEventId(), now));
            }
            QCOMPARE(scene.messagesOf("S2").size(), 0);
        }
        now += pause;
        QVERIFY(mediaSendFrame(scene, true));
        for (int i = 0; i < confirmedByR; ++i) {
            const auto &event = static_cast<const SvcVideoFrameEvent &>(*toR.at(i));
            scene.client("R").send(SvcVideoFrameEventConfirmationCommand(event.svcVideoFrameEventId(), now));
        }
        QCOMPARE(scene.messagesOf("R").size(), 0);
        QVERIFY(mediaSendFrame(scene, true));

        QStringList last;
        for (const QString &receiver : receivers) {
            const auto messages = scene.messagesOf(receiver);
            if (!messages.isEmpty())
                last.append(receiver + QStringLiteral(": ") + MediaTestScene::describe(*messages.last()));
            else if (receiver == QLatin1String("R"))
                last.append(QStringLiteral("R: ") + MediaTestScene::describe(*toR.last()));
        }
        QCOMPARE(last, lastEvents);
    }

    // The receivers follow the summaries, the sessions and the room's
    // members between two frames.
    void receiversFollowChanges()
    {
        MediaTestScene scene;
        QVERIFY(scene.logIn({"S", "R"}));
        QVERIFY(scene.setSummary("S", {1}, {}));
        QVERIFY(scene.setSummary("R", {}, {1}));
        QVERIFY(mediaSendFrame(scene, false));
        QCOMPARE(scene.received({"R"}), QStringList{"R: video from 10, frame"});

        QVERIFY(scene.setSummary("R", {}, {}));
        QVERIFY(mediaSendFrame(scene, false));
        QCOMPARE(scene.received({"R"}), QStringList());

        QVERIFY(scene.setSummary("R", {}, {1}));
        QVERIFY(scene.logIn({"R2"}));
        QVERIFY(scene.setSummary("R2", {}, {1}));
        QVERIFY(mediaSendFrame(scene, false));
        QCOMPARE(scene.received({"R", "R2"}), (QStringList{"R: video from 10, frame", "R2: video from 10, frame"}));

        scene.server.data.engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(
            MediaTestScene::Receiver, MediaTestScene::SharedRoom);
        scene.received({"S", "R", "R2"});
        QVERIFY(mediaSendFrame(scene, false));
        QCOMPARE(scene.received({"R", "R2"}), QStringList());

        // The sender's own echo setting counts as soon as it changes.
        QVERIFY(scene.setSummary("S", {1}, {1}));
        QVERIFY(mediaSendFrame(scene, false));
        QCOMPARE(scene.received({"S"}), QStringList());
        QVERIFY(scene.setEcho("S", true, false));
        QVERIFY(mediaSendFrame(scene, false));
        QCOMPARE(scene.received({"S"}), QStringList{"S: video from 10, frame"});
    }

    // A screen frame reaches the room's members, the sender's own other
    // sessions included, and its own session only with the screen echo on.
    void screenFrames_data()
    {
        QTest::addColumn<bool>("isEchoed");
        QTest::addColumn<QStringList>("receivers");

        QTest::newRow("echo off") << false << QStringList{"S2", "R", "W"};
        QTest::newRow("echo on") << true << QStringList{"S", "S2", "R", "W"};
    }

    void screenFrames()
    {
        QFETCH(bool, isEchoed);
        QFETCH(QStringList, receivers);

        const QStringList names{"S", "S2", "R", "W", "O"};
        MediaTestScene scene;
        QVERIFY(scene.logIn(names));
        QVERIFY(scene.setEcho("S", false, isEchoed));
        scene.received(names);
        const auto answer = scene.answer<SendScreenVideoFrameResponse>(
            "S", *clientRequestOf<SendScreenVideoFrameRequest>(7, MediaTestScene::SharedRoom, QByteArray("pixels")));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        QStringList expected;
        for (const QString &receiver : receivers)
            expected.append(receiver + QStringLiteral(": screen in 1 from 10, pixels"));
        QCOMPARE(scene.received(names), expected);
    }

    // Sharing a screen needs the room's right: an outsider's frame is
    // refused with the error reply and reaches nobody.
    void screenFrameOfAnOutsider()
    {
        MediaTestScene scene;
        QVERIFY(scene.logIn({"O", "R"}));
        const auto answer = scene.answer<SendScreenVideoFrameResponse>(
            "O", *clientRequestOf<SendScreenVideoFrameRequest>(7, MediaTestScene::SharedRoom, QByteArray("pixels")));
        QVERIFY(answer);
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::CommonError);
        QCOMPARE(scene.received({"R"}), QStringList());
    }

    // A session that shared its screen in a room and stops without saying
    // its sharing finished (its connection lost, or logged out) tells the
    // room's other sessions, so that no viewer is left with its last frame,
    // and its grants there end. One that said so, or never shared, tells
    // nothing more. A phone's session outlives its connection.
    void screenSharingOfASessionThatStops_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QStringList>("received");

        const QString finished = QStringLiteral(": ScreenSharingFinishedEvent[m_roomId=1, m_screenPublisherUserId=10]");
        const QString withdrawn = QStringLiteral(
            "R: RemoteControlEnabledEvent[isNull()=false, m_allowerUserId=10, m_roomId=1, m_enabledUserIds=[]]");
        const QStringList toEveryone{"S2" + finished, "R" + finished, "W" + finished};
        QTest::newRow("sharing, connection lost") << "shared" << "drop" << toEveryone;
        QTest::newRow("sharing, logged out") << "shared" << "logout" << toEveryone;
        QTest::newRow("sharing, granted, connection lost")
            << "granted shared" << "drop" << QStringList{"S2" + finished, withdrawn, "R" + finished, "W" + finished};
        QTest::newRow("a phone sharing, granted, connection lost")
            << "phone granted shared" << "drop" << QStringList{"S2" + finished, withdrawn, "R" + finished, "W" + finished};
        // The event names the user: it would end his other device's sharing.
        QTest::newRow("sharing on two devices, one connection lost")
            << "shared shared-elsewhere" << "drop" << QStringList();
        QTest::newRow("finished, connection lost") << "shared finished" << "drop" << QStringList();
        QTest::newRow("finished, logged out") << "shared finished" << "logout" << QStringList();
        QTest::newRow("never shared, connection lost") << "" << "drop" << QStringList();
    }

    void screenSharingOfASessionThatStops()
    {
        QFETCH(QString, before);
        QFETCH(QString, stop);
        QFETCH(QStringList, received);

        const QStringList viewers{"S2", "R", "W"};
        MediaTestScene scene;
        QVERIFY(scene.logIn(viewers));
        if (before.contains(QLatin1String("phone"))) {
            scene.clients["S"] = scene.server.connectClient();
            QVERIFY(scene.server.login(scene.client("S"), QStringLiteral("user10"), ClientType::Android,
                                       QStringLiteral("device")));
        } else {
            QVERIFY(scene.logIn({"S"}));
        }
        if (before.contains(QLatin1String("granted")))
            QVERIFY(scene.answer<SetRemoteControlEnabledResponse>(
                "S", *clientRequestOf<SetRemoteControlEnabledRequest>(8, MediaTestScene::SharedRoom,
                                                                      QList<qint64>{MediaTestScene::Receiver})));
        if (before.contains(QLatin1String("shared")))
            QVERIFY(scene.answer<SendScreenVideoFrameResponse>(
                "S", *clientRequestOf<SendScreenVideoFrameRequest>(7, MediaTestScene::SharedRoom, QByteArray("pixels"))));
        if (before.contains(QLatin1String("elsewhere")))
            QVERIFY(scene.answer<SendScreenVideoFrameResponse>(
                "S2", *clientRequestOf<SendScreenVideoFrameRequest>(7, MediaTestScene::SharedRoom, QByteArray("more"))));
        if (before.contains(QLatin1String("finished")))
            scene.client("S").send(NotifyScreenSharingFinishedCommand(MediaTestScene::SharedRoom));
        // S's own answer comes after its command was relayed.
        scene.received({"S"});
        scene.received(viewers);

        const QPointer<TcpConnection> connection = scene.client("S").connection;
        const QByteArray userSessionId = connection->userSessionId();
        if (stop == QLatin1String("logout"))
            QVERIFY(scene.answer<LogoutResponse>("S", LogoutRequest(scene.nextRequestId++)));
        else
            scene.clients.erase("S");
        QTRY_VERIFY(!connection);
        const bool isPhone = before.contains(QLatin1String("phone"));
        QTRY_COMPARE(scene.server.sessions()->userSessionByUserSessionId(userSessionId) != nullptr, isPhone);
        QCOMPARE(scene.received(viewers), received);
    }

    // The publisher hears of a viewer's need on every connection; an
    // offline publisher or one outside the room is no error.
    void keyFrames_data()
    {
        QTest::addColumn<qint64>("publisher");
        QTest::addColumn<QStringList>("events");

        QTest::newRow("publisher with two sessions")
            << MediaTestScene::Sender
            << QStringList{"S: KeyFrameForScreenSharingRequiredEvent[isNull()=false, m_roomId=1]",
                           "S2: KeyFrameForScreenSharingRequiredEvent[isNull()=false, m_roomId=1]"};
        QTest::newRow("publisher offline") << MediaTestScene::Watcher << QStringList();
        QTest::newRow("publisher outside the room") << MediaTestScene::Outsider << QStringList();
    }

    void keyFrames()
    {
        QFETCH(qint64, publisher);
        QFETCH(QStringList, events);

        MediaTestScene scene;
        QVERIFY(scene.logIn({"S", "S2", "R", "O"}));
        const auto answer = scene.answer<KeyFrameForScreenSharingRequiredResponse>(
            "R", *clientRequestOf<KeyFrameForScreenSharingRequiredRequest>(7, MediaTestScene::SharedRoom, publisher));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        QCOMPARE(scene.received({"S", "S2", "R", "O"}), events);
    }

    // Only the room's members ask its publisher for a key frame: an
    // outsider's request is refused and reaches nobody.
    void keyFrameAskedByAnOutsider()
    {
        MediaTestScene scene;
        QVERIFY(scene.logIn({"S", "S2", "O"}));
        scene.client("O").send(*clientRequestOf<KeyFrameForScreenSharingRequiredRequest>(
            7, MediaTestScene::SharedRoom, MediaTestScene::Sender));
        const QStringList outsider = scene.received({"O"});
        QCOMPARE(outsider.size(), 1);
        QVERIFY2(outsider.first().startsWith(QStringLiteral("O: ServerErrorEvent")), qPrintable(outsider.first()));
        QCOMPARE(scene.received({"S", "S2"}), QStringList());
    }

    // The grants of S's session in room 1, step by step: each step names
    // the users enabled from now on; the events that every user's sessions
    // get follow.
    void remoteControlGrants_data()
    {
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<QList<QList<qint64>>>("steps");
        QTest::addColumn<QStringList>("events");

        const QString enabled = QStringLiteral("RemoteControlEnabledEvent[isNull()=false, m_allowerUserId=10, m_roomId=1, "
                                               "m_enabledUserIds=[%1]]");
        QTest::newRow("two sessions: granted once, the same again sends nothing")
            << QStringList{"S", "R"} << QList<QList<qint64>>{{11}, {11}}
            << QStringList{"R: " + enabled.arg("11")};
        QTest::newRow("two sessions: withdrawn")
            << QStringList{"S", "R"} << QList<QList<qint64>>{{11}, {}}
            << QStringList{"R: " + enabled.arg("11"), "R: " + enabled.arg("")};
        QTest::newRow("three sessions: grown, then shrunk")
            << QStringList{"S", "R", "W"} << QList<QList<qint64>>{{11}, {11, 12}, {12}}
            << QStringList{"R: " + enabled.arg("11"), "R: " + enabled.arg("11,12"), "R: " + enabled.arg(""),
                           "W: " + enabled.arg("11,12"), "W: " + enabled.arg("12")};
        QTest::newRow("three sessions: an outsider is left out")
            << QStringList{"S", "R", "O"} << QList<QList<qint64>>{{11, 13}}
            << QStringList{"R: " + enabled.arg("11")};
    }

    void remoteControlGrants()
    {
        QFETCH(QStringList, clients);
        QFETCH(QList<QList<qint64>>, steps);
        QFETCH(QStringList, events);

        MediaTestScene scene;
        QVERIFY(scene.logIn(clients));
        for (const QList<qint64> &userIds : steps) {
            const auto answer = scene.answer<SetRemoteControlEnabledResponse>(
                "S", *clientRequestOf<SetRemoteControlEnabledRequest>(7, MediaTestScene::SharedRoom, userIds));
            QVERIFY(answer);
            QCOMPARE(answer->error(), ResponseError());
        }
        QCOMPARE(scene.received(clients), events);
    }
};

QTEST_GUILESS_MAIN(MediaRequestsTest)
#include "MediaRequestsTest.moc"
