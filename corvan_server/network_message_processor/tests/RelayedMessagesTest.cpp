#include "MediaTestScene.h"

#include "AttachmentDao.h"
#include "GreenTimer.h"
#include "LogCapture.h"
#include "RemoteControlAccessKeeper.h"
#include "relay/CameraSnapshotLimiter.h"

#include "client_server_protocol/AttachmentChecksumCalculationProgressBroadcast.h"
#include "client_server_protocol/CameraSnapshotBroadcast.h"
#include "client_server_protocol/NotifyScreenSharingFinishedCommand.h"
#include "client_server_protocol/RemoteUserInputEvent.h"
#include "client_server_protocol/SetRemoteControlEnabledRequest.h"
#include "client_server_protocol/SvcVideoFrameEventConfirmationCommand.h"
#include "client_server_protocol/TypingStateBroadcast.h"
#include "client_server_protocol/UserIntercomSummariesRequest.h"
#include "client_server_protocol/UserIntercomSummariesResponse.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

using namespace client_server_protocol;
using processor_test_requests::clientRequest;
using network_message_processor_impl::CameraSnapshotLimiter;
using processor_test_requests::clientRequestOf;

namespace {

// A broadcast or command as a client writes it: these arguments alone.
template<typename Message, typename... Values>
std::shared_ptr<Message> relayedMessage(const Values &...values)
{
    ArgList args;
    (processor_test_requests::appendArg(args, values), ...);
    return clientRequest<Message>(args);
}

bool relayGrant(MediaTestScene &scene, const QString &name, const QList<qint64> &userIds)
{
    return scene.answer<SetRemoteControlEnabledResponse>(
               name, *clientRequestOf<SetRemoteControlEnabledRequest>(scene.nextRequestId++, MediaTestScene::SharedRoom,
                                                                      userIds))
           != nullptr;
}

} // namespace

// The broadcasts and commands that clients send to other clients or to the
// server, handled on the spot, over real connections.
class RelayedMessagesTest : public QObject
{
    Q_OBJECT

    const QStringList m_names{"S", "S2", "R", "W", "O"};

private slots:
    // The room's members but the sending session hear of the typing, named
    // as the sender whatever user the client wrote.
    void typing_data()
    {
        QTest::addColumn<qint64>("writtenUserId");

        QTest::newRow("own user") << MediaTestScene::Sender;
        QTest::newRow("another user") << MediaTestScene::Watcher;
    }

    void typing()
    {
        QFETCH(qint64, writtenUserId);

        MediaTestScene scene;
        QVERIFY(scene.logIn(m_names));
        scene.client("S").send(*relayedMessage<TypingStateBroadcast>(writtenUserId, MediaTestScene::SharedRoom, true));
        const QString typing = QStringLiteral("TypingStateBroadcast[m_userId=10, m_roomId=1, m_isTyping=true, "
                                              "m_editingTextMessageId=-1]");
        QCOMPARE(scene.received(m_names), (QStringList{"S2: " + typing, "R: " + typing, "W: " + typing}));
    }

    // A snapshot of the sender's own camera goes to the users who share a
    // room with him, his own sessions included; one named for another user
    // is refused and goes nowhere.
    void cameraSnapshots_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QStringList>("received");

        const QString snapshot = QStringLiteral("CameraSnapshotBroadcast[m_userId=10, m_cameraSnapshotImageData.size()=3]");
        QTest::newRow("own snapshot") << MediaTestScene::Sender
                                      << QStringList{"S: " + snapshot, "S2: " + snapshot, "R: " + snapshot,
                                                     "W: " + snapshot};
        QTest::newRow("another's snapshot")
            << MediaTestScene::Receiver
            << QStringList{"S: ServerErrorEvent[m_explanation=session->userId() != broadcast.userId()]"};
    }

    void cameraSnapshots()
    {
        QFETCH(qint64, userId);
        QFETCH(QStringList, received);

        MediaTestScene scene;
        QVERIFY(scene.logIn(m_names));
        scene.client("S").send(CameraSnapshotBroadcast(userId, QByteArray("jpg")));
        QCOMPARE(scene.received(m_names), received);
    }

    // A user's snapshots go out once in the limiter's interval, whichever
    // of his sessions sends them: a repeat within it reaches nobody and is
    // logged once, however often it comes; another user's, or his own
    // after the interval, get through.
    void cameraSnapshotsPerUserAndInterval_data()
    {
        QTest::addColumn<QString>("secondSender");
        QTest::addColumn<qint64>("after");
        QTest::addColumn<QStringList>("received");

        const QString bySender = QStringLiteral("CameraSnapshotBroadcast[m_userId=10, m_cameraSnapshotImageData.size()=3]");
        const QString byWatcher =
            QStringLiteral("CameraSnapshotBroadcast[m_userId=12, m_cameraSnapshotImageData.size()=3]");
        const qint64 interval = CameraSnapshotLimiter::IntervalInMillis;
        QTest::newRow("again at once") << "S" << qint64(0) << QStringList();
        QTest::newRow("again from his other session") << "S2" << qint64(0) << QStringList();
        QTest::newRow("again a moment short of the interval") << "S" << interval - 1 << QStringList();
        QTest::newRow("again after the interval")
            << "S" << interval
            << QStringList{"S: " + bySender, "S2: " + bySender, "R: " + bySender, "W: " + bySender};
        QTest::newRow("by another user at once")
            << "W" << qint64(0)
            << QStringList{"S: " + byWatcher, "S2: " + byWatcher, "R: " + byWatcher, "W: " + byWatcher};
    }
    void cameraSnapshotsPerUserAndInterval()
    {
        QFETCH(QString, secondSender);
        QFETCH(qint64, after);
        QFETCH(QStringList, received);

        // Stands still but for the step below.
        qint64 now = QDateTime::currentMSecsSinceEpoch();
        GreenTimer::setThreadClock([&now] { return now; });
        const auto restoreClock = qScopeGuard([] { GreenTimer::setThreadClock({}); });
        MediaTestScene scene;
        QVERIFY(scene.logIn(m_names));
        // A ping's answer may overtake the events of its turn, a request's
        // answer does not: once the sender has it, his snapshots are on
        // their way to everyone, ahead of what follows.
        const auto sentBy = [&scene](const QString &name) {
            return scene.answer<UserIntercomSummariesResponse>(name, UserIntercomSummariesRequest(scene.nextRequestId++))
                   != nullptr;
        };
        scene.client("S").send(CameraSnapshotBroadcast(MediaTestScene::Sender, QByteArray("jpg")));
        QVERIFY(sentBy("S"));
        QCOMPARE(scene.received(m_names).size(), 4);

        now += after;
        const qint64 secondUserId = secondSender == "W" ? MediaTestScene::Watcher : MediaTestScene::Sender;
        LogCapture capture;
        for (int i = 0; i < 3; ++i)
            scene.client(secondSender).send(CameraSnapshotBroadcast(secondUserId, QByteArray("jpg")));
        QVERIFY(sentBy(secondSender));
        QCOMPARE(scene.received(m_names), received);
        QCOMPARE(capture.lines().filter(QStringLiteral("camera snapshot")).size(), 1);
    }

    // Input reaches only the sessions of the controlled user that granted
    // its sender control in the room, and only in the sender's own name.
    void remoteInput_data()
    {
        QTest::addColumn<qint64>("master");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QStringList>("received");

        const QString input = QStringLiteral("RemoteUserInputEvent[m_roomId=1, m_masterUserId=10, m_slaveUserId=11, "
                                             "m_eventData=QByteArray[size=5]]");
        QTest::newRow("granted on one of two sessions") << MediaTestScene::Sender << MediaTestScene::SharedRoom
                                                        << QStringList{"R: " + input};
        QTest::newRow("granted in another room") << MediaTestScene::Sender << MediaTestScene::OtherRoom << QStringList();
        QTest::newRow("in another user's name")
            << MediaTestScene::Watcher << MediaTestScene::SharedRoom
            << QStringList{"S: ServerErrorEvent[m_explanation=session->userId() != event.masterUserId()]"};
    }

    void remoteInput()
    {
        QFETCH(qint64, master);
        QFETCH(qint64, room);
        QFETCH(QStringList, received);

        const QStringList names{"S", "R", "R2", "W"};
        MediaTestScene scene;
        QVERIFY(scene.logIn(names));
        QVERIFY(relayGrant(scene, "R", {MediaTestScene::Sender, MediaTestScene::Watcher}));
        scene.received(names);
        scene.client("S").send(RemoteUserInputEvent(room, master, MediaTestScene::Receiver, QByteArray("click")));
        QCOMPARE(scene.received(names), received);
    }

    // The end of a screen sharing withdraws the sender's grants in the room
    // and tells its members, the sender's own session only with its echo on.
    void screenSharingFinished_data()
    {
        QTest::addColumn<bool>("isEchoed");
        QTest::addColumn<QStringList>("received");

        const QString finished = QStringLiteral("ScreenSharingFinishedEvent[m_roomId=1, m_screenPublisherUserId=10]");
        const QString withdrawn = QStringLiteral("RemoteControlEnabledEvent[isNull()=false, m_allowerUserId=10, "
                                                 "m_roomId=1, m_enabledUserIds=[]]");
        QTest::newRow("echo off") << false
                                  << QStringList{"S2: " + finished, "R: " + withdrawn, "R: " + finished,
                                                 "W: " + finished};
        QTest::newRow("echo on") << true
                                 << QStringList{"S: " + finished, "S2: " + finished, "R: " + withdrawn,
                                                "R: " + finished, "W: " + finished};
    }

    void screenSharingFinished()
    {
        QFETCH(bool, isEchoed);
        QFETCH(QStringList, received);

        MediaTestScene scene;
        QVERIFY(scene.logIn(m_names));
        QVERIFY(scene.setEcho("S", false, isEchoed));
        QVERIFY(relayGrant(scene, "S", {MediaTestScene::Receiver}));
        scene.received(m_names);
        scene.client("S").send(NotifyScreenSharingFinishedCommand(MediaTestScene::SharedRoom));
        QCOMPARE(scene.received(m_names), received);
        QVERIFY(scene.session("S")->remoteControlAccessKeeper()->enabledUserIdsByRoomId().isEmpty());
    }

    // A confirmation is the receiver's flow control's alone: nobody gets
    // anything, its sender neither.
    void confirmationSendsNothing()
    {
        MediaTestScene scene;
        QVERIFY(scene.logIn(m_names));
        scene.client("R").send(SvcVideoFrameEventConfirmationCommand(1, 900));
        QCOMPARE(scene.received(m_names), QStringList());
    }

    // The hashing progress of an attachment reaches its room, the sender's
    // own connections included.
    void attachmentProgress()
    {
        MediaTestScene scene;
        scene.server.data.addTextMessage(500, MediaTestScene::Sender, MediaTestScene::SharedRoom);
        scene.server.data.storage->attachmentDao()->insertAttachment(
            Attachment(600, 500, MediaTestScene::SharedRoom, AttachmentState::UploadFromClientToServerInProgress,
                       QStringLiteral("a.txt"), 10, QByteArray(), AttachmentProperties(), 1000, 1000));
        QVERIFY(scene.logIn(m_names));
        scene.client("S").send(*relayedMessage<AttachmentChecksumCalculationProgressBroadcast>(qint64(600), qint64(4)));
        const QString progress = QStringLiteral("AttachmentChecksumCalculationProgressBroadcast[m_attachmentId=600, "
                                                "m_numberOfBytesDone=4]");
        QCOMPARE(scene.received(m_names),
                 (QStringList{"S: " + progress, "S2: " + progress, "R: " + progress, "W: " + progress}));
    }
};

QTEST_GUILESS_MAIN(RelayedMessagesTest)
#include "RelayedMessagesTest.moc"
