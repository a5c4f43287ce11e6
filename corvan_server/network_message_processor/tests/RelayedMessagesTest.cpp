#include "MediaTestScene.h"

#include "AttachmentDao.h"
#include "GreenTimer.h"
#include "LogCapture.h"
#include "RemoteControlAccessKeeper.h"
#include "relay/CameraSnapshotLimiter.h"
#include "relay/RelayThrottle.h"

#include "client_server_protocol/AttachmentChecksumCalculationProgressBroadcast.h"
#include "client_server_protocol/CameraSnapshotBroadcast.h"
#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/DeleteAttachmentRequest.h"
#include "client_server_protocol/NotifyScreenSharingFinishedCommand.h"
#include "client_server_protocol/RemoteUserInputEvent.h"
#include "client_server_protocol/SendScreenVideoFrameRequest.h"
#include "client_server_protocol/SetAttachmentFileChecksumRequest.h"
#include "client_server_protocol/SetRemoteControlEnabledRequest.h"
#include "client_server_protocol/SvcVideoFrameEventConfirmationCommand.h"
#include "client_server_protocol/TypingStateBroadcast.h"
#include "client_server_protocol/UpdateAttachmentStateRequest.h"
#include "client_server_protocol/UpdateTextMessageRequest.h"
#include "client_server_protocol/UpdateTextMessageResponse.h"
#include "client_server_protocol/UserIntercomSummariesRequest.h"
#include "client_server_protocol/UserIntercomSummariesResponse.h"

#include <QDateTime>
#include <QTest>

using namespace client_server_protocol;
using processor_test_requests::clientRequest;
using network_message_processor_impl::CameraSnapshotLimiter;
using network_message_processor_impl::RelayThrottle;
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

// One of a sender's notices about a room (typing, screen sharing ended) or
// an attachment (hashing progress), the step-th of a burst: each step says
// something new, the last one the state that should stay.
std::shared_ptr<NetworkMessage> relayedNotice(NetworkMessageType::Value type, qint64 subjectId, qint64 step,
                                              bool isLast)
{
    switch (type) {
    case NetworkMessageType::TypingStateBroadcast:
        return relayedMessage<TypingStateBroadcast>(MediaTestScene::Sender, subjectId, !isLast, step);
    case NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast:
        return relayedMessage<AttachmentChecksumCalculationProgressBroadcast>(subjectId, step);
    default:
        return std::make_shared<NotifyScreenSharingFinishedCommand>(subjectId);
    }
}

// "R: <text>" for each recipient.
QStringList receivedBy(const QStringList &recipients, const QString &text)
{
    QStringList lines;
    for (const QString &name : recipients)
        lines.append(name + QStringLiteral(": ") + text);
    return lines;
}

bool relayGrant(MediaTestScene &scene, const QString &name, const QList<qint64> &userIds)
{
    return scene.answer<SetRemoteControlEnabledResponse>(
               name, *clientRequestOf<SetRemoteControlEnabledRequest>(scene.nextRequestId++, MediaTestScene::SharedRoom,
                                                                      userIds))
           != nullptr;
}

// This thread's timers go by now, which moves only when a test moves it.
struct RelayedMessagesTestClock
{
    qint64 now = QDateTime::currentMSecsSinceEpoch();

    RelayedMessagesTestClock() { GreenTimer::setThreadClock([this] { return now; }); }
    ~RelayedMessagesTestClock() { GreenTimer::setThreadClock({}); }
    Q_DISABLE_COPY_MOVE(RelayedMessagesTestClock)
};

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
        RelayedMessagesTestClock clock;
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

        clock.now += after;
        const qint64 secondUserId = secondSender == "W" ? MediaTestScene::Watcher : MediaTestScene::Sender;
        LogCapture capture;
        for (int i = 0; i < 3; ++i)
            scene.client(secondSender).send(CameraSnapshotBroadcast(secondUserId, QByteArray("jpg")));
        QVERIFY(sentBy(secondSender));
        QCOMPARE(scene.received(m_names), received);
        QCOMPARE(capture.lines().filter(QStringLiteral("camera snapshot")).size(), 1);
    }

    // A burst of one sender's notices about one thing reaches each recipient
    // once at once and once more, with the latest, when the interval ends:
    // a typing state or a progress is state, so the last word must arrive,
    // but what the burst said in between need not.
    void burst_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("subjectId");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("latest");

        const QString typing = QStringLiteral("TypingStateBroadcast[m_userId=10, m_roomId=1, m_isTyping=%1, "
                                              "m_editingTextMessageId=%2]");
        QTest::newRow("typing") << int(NetworkMessageType::TypingStateBroadcast) << MediaTestScene::SharedRoom
                                << QStringList{"S2", "R", "W"} << typing.arg("true").arg(1)
                                << typing.arg("false").arg(BurstLength);
        const QString progress = QStringLiteral("AttachmentChecksumCalculationProgressBroadcast[m_attachmentId=600, "
                                                "m_numberOfBytesDone=%1]");
        QTest::newRow("checksum progress")
            << int(NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast) << qint64(600)
            << QStringList{"S", "S2", "R", "W"} << progress.arg(1) << progress.arg(BurstLength);
        const QString finished = QStringLiteral("ScreenSharingFinishedEvent[m_roomId=1, m_screenPublisherUserId=10]");
        QTest::newRow("screen sharing finished")
            << int(NetworkMessageType::NotifyScreenSharingFinishedCommand) << MediaTestScene::SharedRoom
            << QStringList{"S2", "R", "W"} << finished << finished;
    }

    void burst()
    {
        QFETCH(int, type);
        QFETCH(qint64, subjectId);
        QFETCH(QStringList, recipients);
        QFETCH(QString, first);
        QFETCH(QString, latest);

        RelayedMessagesTestClock clock;
        MediaTestScene scene;
        addAttachments(scene);
        QVERIFY(scene.logIn(m_names));
        for (qint64 step = 1; step <= BurstLength; ++step)
            scene.client("S").send(*relayedNotice(NetworkMessageType::Value(type), subjectId, step, step == BurstLength));
        QVERIFY(sentBy(scene, "S"));
        QCOMPARE(scene.received(m_names), receivedBy(recipients, first));

        RelayThrottle *throttle = RelayThrottle::instance(&scene.server.server);
        clock.now += RelayThrottle::IntervalInMillis;
        QTRY_COMPARE(throttle->heldCount(), 0);
        QCOMPARE(scene.received(m_names), receivedBy(recipients, latest));
        // Quiet for an interval, the sender is forgotten.
        clock.now += RelayThrottle::IntervalInMillis;
        QTRY_COMPARE(throttle->size(), 0);
        QCOMPARE(scene.received(m_names), QStringList());
    }

    // What is held back is one user's word about one thing: another user,
    // another room or attachment, another kind of message goes at once. A
    // user's other session speaks for the same user and waits.
    void burstHoldsOnlyItsOwnThing_data()
    {
        QTest::addColumn<QString>("firstSender");
        QTest::addColumn<int>("firstType");
        QTest::addColumn<qint64>("firstSubjectId");
        QTest::addColumn<QString>("secondSender");
        QTest::addColumn<int>("secondType");
        QTest::addColumn<qint64>("secondSubjectId");
        QTest::addColumn<QStringList>("received");

        const int typing = NetworkMessageType::TypingStateBroadcast;
        const int progress = NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast;
        const int finished = NetworkMessageType::NotifyScreenSharingFinishedCommand;
        const qint64 room = MediaTestScene::SharedRoom;
        const qint64 otherRoom = MediaTestScene::OtherRoom;
        const QString typingOf = QStringLiteral("TypingStateBroadcast[m_userId=%1, m_roomId=%2, m_isTyping=true, "
                                                "m_editingTextMessageId=2]");
        QTest::newRow("typing in another room")
            << "S" << typing << room << "S" << typing << otherRoom
            << receivedBy({"S2", "W"}, typingOf.arg(MediaTestScene::Sender).arg(otherRoom));
        QTest::newRow("another user typing in the room")
            << "S" << typing << room << "W" << typing << room
            << receivedBy({"S", "S2", "R"}, typingOf.arg(MediaTestScene::Watcher).arg(room));
        QTest::newRow("typing from the user's other session") << "S" << typing << room << "S2" << typing << room
                                                             << QStringList();
        QTest::newRow("progress of another attachment")
            << "S" << progress << qint64(600) << "S" << progress << qint64(601)
            << receivedBy({"S", "S2", "R", "W"},
                          "AttachmentChecksumCalculationProgressBroadcast[m_attachmentId=601, m_numberOfBytesDone=2]");
        QTest::newRow("screen sharing finished after typing in the room")
            << "S" << typing << room << "S" << finished << room
            << receivedBy({"S2", "R", "W"}, "ScreenSharingFinishedEvent[m_roomId=1, m_screenPublisherUserId=10]");
    }

    void burstHoldsOnlyItsOwnThing()
    {
        QFETCH(QString, firstSender);
        QFETCH(int, firstType);
        QFETCH(qint64, firstSubjectId);
        QFETCH(QString, secondSender);
        QFETCH(int, secondType);
        QFETCH(qint64, secondSubjectId);
        QFETCH(QStringList, received);

        // Stands still: nothing held back goes meanwhile.
        RelayedMessagesTestClock clock;
        MediaTestScene scene;
        addAttachments(scene);
        QVERIFY(scene.logIn(m_names));
        scene.client(firstSender).send(*relayedNotice(NetworkMessageType::Value(firstType), firstSubjectId, 1, false));
        QVERIFY(sentBy(scene, firstSender));
        QVERIFY(!scene.received(m_names).isEmpty());
        scene.client(secondSender)
            .send(*relayedNotice(NetworkMessageType::Value(secondType), secondSubjectId, 2, false));
        QVERIFY(sentBy(scene, secondSender));
        QCOMPARE(scene.received(m_names), received);
    }

    // A notice goes only from a user with the right to it in its room: one
    // from outside the room, or about another's or an unknown attachment,
    // is refused to its sender, reaches nobody else and takes no place in
    // the throttle.
    void refusedNotices_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("subjectId");

        const int typing = NetworkMessageType::TypingStateBroadcast;
        const int progress = NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast;
        const int finished = NetworkMessageType::NotifyScreenSharingFinishedCommand;
        QTest::newRow("typing from outside the room") << "O" << typing << MediaTestScene::SharedRoom;
        QTest::newRow("screen sharing finished from outside the room") << "O" << finished << MediaTestScene::SharedRoom;
        QTest::newRow("progress from outside the attachment's room") << "O" << progress << qint64(600);
        QTest::newRow("progress on another member's attachment") << "W" << progress << qint64(600);
        QTest::newRow("progress on an unknown attachment") << "S" << progress << qint64(999);
    }

    void refusedNotices()
    {
        QFETCH(QString, sender);
        QFETCH(int, type);
        QFETCH(qint64, subjectId);

        MediaTestScene scene;
        addAttachments(scene);
        QVERIFY(scene.logIn(m_names));
        scene.client(sender).send(*relayedNotice(NetworkMessageType::Value(type), subjectId, 1, false));
        QVERIFY(sentBy(scene, sender));
        const QStringList received = scene.received(m_names);
        QVERIFY2(received.size() == 1
                     && received.first().startsWith(sender + ": ServerErrorEvent[m_explanation=Permission denied"),
                 qPrintable(received.join(QLatin1Char('\n'))));
        QCOMPARE(RelayThrottle::instance(&scene.server.server)->size(), 0);
    }

    // Input reaches only the sessions of the controlled user that granted
    // its sender control in the room, only in the sender's own name, and
    // only while the sender is still a member of the room: one who leaves
    // it loses the grant, and coming back does not bring it back.
    void remoteInput_data()
    {
        QTest::addColumn<qint64>("master");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("membership");
        QTest::addColumn<QStringList>("received");

        const QString input = QStringLiteral("RemoteUserInputEvent[m_roomId=1, m_masterUserId=10, m_slaveUserId=11, "
                                             "m_eventData=QByteArray[size=5]]");
        QTest::newRow("granted on one of two sessions") << MediaTestScene::Sender << MediaTestScene::SharedRoom
                                                        << QString() << QStringList{"R: " + input};
        QTest::newRow("granted in another room")
            << MediaTestScene::Sender << MediaTestScene::OtherRoom << QString() << QStringList();
        QTest::newRow("in another user's name")
            << MediaTestScene::Watcher << MediaTestScene::SharedRoom << QString()
            << QStringList{"S: ServerErrorEvent[m_explanation=session->userId() != event.masterUserId()]"};
        QTest::newRow("granted, then removed from the room")
            << MediaTestScene::Sender << MediaTestScene::SharedRoom << "leaves"
            << QStringList{"S: ServerErrorEvent[m_explanation=Permission denied: UserToRoomRelation not found by "
                           "userId=10 and roomId=1.]"};
        QTest::newRow("granted, removed from the room and added back")
            << MediaTestScene::Sender << MediaTestScene::SharedRoom << "comes back" << QStringList();
    }

    void remoteInput()
    {
        QFETCH(qint64, master);
        QFETCH(qint64, room);
        QFETCH(QString, membership);
        QFETCH(QStringList, received);

        const QStringList names{"S", "R", "R2", "W"};
        MediaTestScene scene;
        QVERIFY(scene.logIn(names));
        QVERIFY(relayGrant(scene, "R", {MediaTestScene::Sender, MediaTestScene::Watcher}));
        UserToRoomRelationEngine *relations = scene.server.data.engine->userToRoomRelationEngine();
        if (!membership.isEmpty())
            relations->deleteUserToRoomRelationByUserIdAndRoomId(MediaTestScene::Sender, MediaTestScene::SharedRoom);
        if (membership == QLatin1String("comes back"))
            relations->createUserToRoomRelation(
                UserToRoomRelation(MediaTestScene::Sender, MediaTestScene::SharedRoom, UserToRoomRelationProperties()));
        scene.received(names);
        scene.client("S").send(RemoteUserInputEvent(room, master, MediaTestScene::Receiver, QByteArray("click")));
        QCOMPARE(scene.received(names), received);
    }

    void screenFrameBehindAHeldEnd_data()
    {
        QTest::addColumn<qint64>("frameRoomId");
        QTest::addColumn<QStringList>("received");
        QTest::addColumn<QStringList>("receivedOnceTheIntervalEnds");

        const QString finished = QStringLiteral("ScreenSharingFinishedEvent[m_roomId=1, m_screenPublisherUserId=10]");
        const QString frame = QStringLiteral("screen in %1 from 10, pixels");
        const QString inRoom = frame.arg(MediaTestScene::SharedRoom);
        QTest::newRow("in the room") << MediaTestScene::SharedRoom
                                     << QStringList{"S2: " + finished, "S2: " + inRoom, "R: " + finished,
                                                    "R: " + inRoom, "W: " + finished, "W: " + inRoom}
                                     << QStringList();
        QTest::newRow("in another room") << MediaTestScene::OtherRoom
                                         << receivedBy({"S2", "W"}, frame.arg(MediaTestScene::OtherRoom))
                                         << receivedBy({"S2", "R", "W"}, finished);
    }

    // A screen frame that the publisher sends while the end of his sharing
    // in the room is held back goes behind that end, which goes at once:
    // its viewers would otherwise be told that the sharing ended after the
    // next one had begun. The ends of his sharing elsewhere wait on.
    void screenFrameBehindAHeldEnd()
    {
        QFETCH(qint64, frameRoomId);
        QFETCH(QStringList, received);
        QFETCH(QStringList, receivedOnceTheIntervalEnds);

        RelayedMessagesTestClock clock;
        MediaTestScene scene;
        QVERIFY(scene.logIn(m_names));
        scene.client("S").send(NotifyScreenSharingFinishedCommand(MediaTestScene::SharedRoom));
        QVERIFY(sentBy(scene, "S"));
        scene.received(m_names);
        scene.client("S").send(NotifyScreenSharingFinishedCommand(MediaTestScene::SharedRoom));
        QVERIFY(scene.answer<SendScreenVideoFrameResponse>(
            "S", *clientRequestOf<SendScreenVideoFrameRequest>(scene.nextRequestId++, frameRoomId, QByteArray("pixels"))));
        QCOMPARE(scene.received(m_names), received);

        clock.now += RelayThrottle::IntervalInMillis;
        QTRY_COMPARE(RelayThrottle::instance(&scene.server.server)->heldCount(), 0);
        QCOMPARE(scene.received(m_names), receivedOnceTheIntervalEnds);
    }

    void typingHeldAheadOfAMessage_data()
    {
        QTest::addColumn<bool>("isEdit");
        QTest::addColumn<QString>("messageEvent");

        QTest::newRow("new message") << false << "TextMessageCreatedEvent";
        QTest::newRow("edit of a message") << true << "TextMessageUpdatedEvent";
    }

    // A text message that its author sends, or edits, while his typing in
    // the room is held back sends that typing first: told after the
    // message, it would show him typing on once he has sent it.
    void typingHeldAheadOfAMessage()
    {
        QFETCH(bool, isEdit);
        QFETCH(QString, messageEvent);

        RelayedMessagesTestClock clock;
        MediaTestScene scene;
        scene.server.data.addTextMessage(500, MediaTestScene::Sender, MediaTestScene::SharedRoom);
        QVERIFY(scene.logIn(m_names));
        const qint64 room = MediaTestScene::SharedRoom;
        scene.client("S").send(*relayedNotice(NetworkMessageType::TypingStateBroadcast, room, 1, false));
        QVERIFY(sentBy(scene, "S"));
        scene.received(m_names);
        scene.client("S").send(*relayedNotice(NetworkMessageType::TypingStateBroadcast, room, 2, true));
        if (isEdit) {
            const auto edited = scene.answer<UpdateTextMessageResponse>(
                "S", UpdateTextMessageRequest(scene.nextRequestId++, 500, TextMessageType::Regular,
                                              TextMarkupType::TextPlain, QStringLiteral("hello"), QByteArray()));
            QVERIFY(edited);
            QCOMPARE(edited->error(), ResponseError());
        } else {
            const auto created = scene.answer<CreateTextMessageResponse>(
                "S", CreateTextMessageRequest(scene.nextRequestId++, room, 0, TextMessageType::Regular,
                                              TextMarkupType::TextPlain, QStringLiteral("hello"), QByteArray()));
            QVERIFY(created);
            QCOMPARE(created->error(), ResponseError());
        }
        QStringList kinds;
        for (const QString &line : scene.received(m_names))
            kinds.append(line.section(QLatin1Char('['), 0, 0));
        const QString typing = QStringLiteral(": TypingStateBroadcast");
        const QString message = QStringLiteral(": ") + messageEvent;
        QCOMPARE(kinds, (QStringList{"S" + message, "S2" + typing, "S2" + message, "R" + typing, "R" + message,
                                     "W" + typing, "W" + message}));
    }

    void progressHeldAheadOfTheAttachmentsNextStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<qint64>("stepAttachmentId");
        QTest::addColumn<QStringList>("stepEvents");
        QTest::addColumn<bool>("isHeldSentFirst");
        QTest::addColumn<bool>("isHeldSentOnceTheIntervalEnds");

        const QStringList updated{"AttachmentUpdatedEvent"};
        QTest::newRow("checksum set") << "checksum" << qint64(600) << updated << true << false;
        QTest::newRow("state set") << "state" << qint64(600) << updated << true << false;
        QTest::newRow("another attachment's checksum set") << "checksum" << qint64(601) << updated << false << true;
        // Nothing is told of an attachment that is gone.
        QTest::newRow("deleted") << "delete" << qint64(600)
                                 << QStringList{"AttachmentDeletedEvent", "TextMessageUpdatedEvent"} << false << false;
    }

    // The sender's step on an attachment whose hashing progress he told is
    // held back sends that progress first: told after the step, it would
    // show his client hashing a file whose checksum is recorded or whose
    // upload has moved on.
    void progressHeldAheadOfTheAttachmentsNextStep()
    {
        QFETCH(QString, step);
        QFETCH(qint64, stepAttachmentId);
        QFETCH(QStringList, stepEvents);
        QFETCH(bool, isHeldSentFirst);
        QFETCH(bool, isHeldSentOnceTheIntervalEnds);

        RelayedMessagesTestClock clock;
        MediaTestScene scene;
        addAttachments(scene);
        QVERIFY(scene.logIn(m_names));
        const auto progress = NetworkMessageType::AttachmentChecksumCalculationProgressBroadcast;
        scene.client("S").send(*relayedNotice(progress, 600, 1, false));
        QVERIFY(sentBy(scene, "S"));
        scene.received(m_names);
        scene.client("S").send(*relayedNotice(progress, 600, 2, true));
        bool isAnswered = false;
        if (step == QLatin1String("checksum"))
            isAnswered = isAnsweredWithoutError(scene.answer<SetAttachmentFileChecksumResponse>(
                "S", *clientRequestOf<SetAttachmentFileChecksumRequest>(scene.nextRequestId++, stepAttachmentId,
                                                                        QByteArray("sha1"))));
        else if (step == QLatin1String("state"))
            isAnswered = isAnsweredWithoutError(scene.answer<UpdateAttachmentStateResponse>(
                "S", *clientRequestOf<UpdateAttachmentStateRequest>(
                         scene.nextRequestId++, stepAttachmentId,
                         qint8(AttachmentState::ChecksumCalculationOnClientSideFailed))));
        else
            isAnswered = isAnsweredWithoutError(scene.answer<DeleteAttachmentResponse>(
                "S", DeleteAttachmentRequest(scene.nextRequestId++, stepAttachmentId)));
        QVERIFY(isAnswered);

        const auto kindsOf = [](const QStringList &lines) {
            QStringList kinds;
            for (const QString &line : lines)
                kinds.append(line.section(QLatin1Char('['), 0, 0));
            return kinds;
        };
        const QStringList recipients{"S", "S2", "R", "W"};
        const QString held = QStringLiteral(": AttachmentChecksumCalculationProgressBroadcast");
        QStringList expected;
        for (const QString &name : recipients) {
            if (isHeldSentFirst)
                expected.append(name + held);
            for (const QString &event : stepEvents)
                expected.append(name + QStringLiteral(": ") + event);
        }
        QCOMPARE(kindsOf(scene.received(m_names)), expected);

        clock.now += RelayThrottle::IntervalInMillis;
        QTRY_COMPARE(RelayThrottle::instance(&scene.server.server)->heldCount(), 0);
        QCOMPARE(kindsOf(scene.received(m_names)),
                 isHeldSentOnceTheIntervalEnds ? receivedBy(recipients, held.mid(2)) : QStringList());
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
        addAttachments(scene);
        QVERIFY(scene.logIn(m_names));
        scene.client("S").send(*relayedMessage<AttachmentChecksumCalculationProgressBroadcast>(qint64(600), qint64(4)));
        const QString progress = QStringLiteral("AttachmentChecksumCalculationProgressBroadcast[m_attachmentId=600, "
                                                "m_numberOfBytesDone=4]");
        QCOMPARE(scene.received(m_names),
                 (QStringList{"S: " + progress, "S2: " + progress, "R: " + progress, "W: " + progress}));
    }

private:
    static constexpr qint64 BurstLength = 5;

    // Attachments 600 and 601, both of the shared room.
    static void addAttachments(MediaTestScene &scene)
    {
        scene.server.data.addTextMessage(500, MediaTestScene::Sender, MediaTestScene::SharedRoom);
        for (qint64 attachmentId : {600, 601}) {
            scene.server.data.storage->attachmentDao()->insertAttachment(
                Attachment(attachmentId, 500, MediaTestScene::SharedRoom,
                           AttachmentState::UploadFromClientToServerInProgress, QStringLiteral("a.txt"), 10,
                           QByteArray(), AttachmentProperties(), 1000, 1000));
        }
    }

    template<typename Answer>
    static bool isAnsweredWithoutError(const std::shared_ptr<Answer> &answer)
    {
        return answer && answer->error() == ResponseError();
    }

    // A ping's answer may overtake the events of its turn, a request's
    // answer does not: once the client has it, what it sent before is on
    // its way to everyone, ahead of what follows.
    static bool sentBy(MediaTestScene &scene, const QString &name)
    {
        return scene.answer<UserIntercomSummariesResponse>(name, UserIntercomSummariesRequest(scene.nextRequestId++))
               != nullptr;
    }
};

QTEST_GUILESS_MAIN(RelayedMessagesTest)
#include "RelayedMessagesTest.moc"
