/*
 * Tests a queue that holds text-message pushes back for five seconds and drops those that have
 * lost their point meanwhile. A test enqueues pushes, changes something in the fixture's engine or
 * tells the queue directly, moves m_now on and has the due pushes sent; a recording client then
 * shows what went out and in which order. In the data-driven tests on dropped pushes, the change
 * is a short command text that the test splits into words and carries out. The queue works with
 * the engine and the client it was given, so cleanup() destroys it before both.
 */
#include "GreenTimer.h"
#include "PermissionsFixture.h"
#include "PushNotificationClient.h"
#include "TextMessagePushQueue.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TimeRange.h"

#include <QTest>

using push_notification_sender_impl::PushNotificationClient;
using push_notification_sender_impl::PushServiceEndpoints;
using push_notification_sender_impl::TextMessagePushQueue;

namespace {

// Keeps "<message>><user>/<device token>" per text-message push sent.
class RecordingPushNotificationClient : public PushNotificationClient
{
public:
    // Null pointers and empty endpoints will do, because sendTextMessage() is overridden below and
    // does not call the base: a push ends in the two lists and not on a network.
    RecordingPushNotificationClient() : PushNotificationClient(nullptr, PushServiceEndpoints(), nullptr) {}

    void sendTextMessage(const TextMessagePushPayload &payload, const PushNotificationTarget &target) override
    {
        sent.append(QStringLiteral("%1>%2/%3")
                        .arg(payload.textMessageId())
                        .arg(payload.recipientUserId())
                        .arg(target.clientDeviceToken()));
        bodies.append(QStringLiteral("%1>%2: ").arg(payload.textMessageId()).arg(payload.recipientUserId())
                      + payload.body());
    }

    QStringList sent;
    // "<message>><user>: <body>" per push sent.
    QStringList bodies;
};

PushNotificationTarget queueTestTarget(qint64 userId, const QString &deviceToken)
{
    // Only the user and the device token vary. The same two values give an equal target each time,
    // so a test can end a session through dropEntriesOfTarget() without keeping the target it
    // enqueued with.
    return PushNotificationTarget(QByteArrayLiteral("server"), userId, ClientType::Android, deviceToken, QString(),
                                  false, QByteArray());
}

} // namespace

class TextMessagePushQueueTest : public QObject
{
    Q_OBJECT

    qint64 m_now = 1'700'000'000'000;
    // How far the wall clock stands from m_now, where a test sets them apart.
    qint64 m_wallOffset = 0;
    std::unique_ptr<PermissionsFixture> m_fixture;
    std::unique_ptr<RecordingPushNotificationClient> m_client;
    std::unique_ptr<TextMessagePushQueue> m_queue;

    void enqueue(qint64 textMessageId, qint64 userId, const QString &deviceToken, qint64 roomId = 10)
    {
        const PushNotificationTarget target = queueTestTarget(userId, deviceToken);
        m_queue->enqueue(TextMessagePushPayload(target, userId, QStringLiteral("title"), QStringLiteral("body"),
                                                roomId, textMessageId),
                         target);
    }

private slots:
    void init()
    {
        // m_now is not set back here but runs on from one test to the next. Tests therefore have
        // to measure from the value they find at their start, not from a fixed time.
        m_wallOffset = 0;
        GreenTimer::setThreadClock([this] { return m_now; });
        m_fixture = std::make_unique<PermissionsFixture>();
        m_fixture->addRoom(10);
        m_fixture->addRoom(11);
        // All three users are in both rooms, so one can leave a room and still have pushes in the
        // other. User 1 writes 100 and 101 in room 10 and user 3 writes 110 in room 11, which lets
        // user 3 be both an author and a recipient.
        for (qint64 userId : {1, 2, 3}) {
            m_fixture->addUser(userId);
            m_fixture->addMember(userId, 10);
            m_fixture->addMember(userId, 11);
        }
        m_fixture->addTextMessage(100, 1, 10);
        m_fixture->addTextMessage(101, 1, 10);
        m_fixture->addTextMessage(110, 3, 11);
        m_client = std::make_unique<RecordingPushNotificationClient>();
        m_queue = std::make_unique<TextMessagePushQueue>(m_fixture->engine, m_client.get(), nullptr);
    }

    void cleanup()
    {
        m_queue.reset();
        m_client.reset();
        m_fixture.reset();
        GreenTimer::setThreadClock({});
    }

    void heldFiveSeconds()
    {
        const qint64 start = m_now;
        enqueue(100, 2, QStringLiteral("a"));
        // One millisecond short of the hold-back nothing may leave; at exactly 5000 the push is
        // due.
        m_now = start + 4999;
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->sent, QStringList());
        m_now = start + 5000;
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->sent, QStringList{"100>2/a"});
        QCOMPARE(m_queue->size(), 0);
    }

    // The hold-back goes by the steady clock: setting the system time
    // neither sends a push at once nor holds it for longer.
    void holdBackIgnoresWallClockSteps_data()
    {
        QTest::addColumn<qint64>("wallStep");
        QTest::newRow("an hour back") << qint64(-3600000);
        QTest::newRow("a day forward") << qint64(86400000);
    }

    void holdBackIgnoresWallClockSteps()
    {
        QFETCH(qint64, wallStep);
        const qint64 steadyStart = m_now;
        // The first function gives the wall clock, the second the steady one. They agree while the
        // push is enqueued, then the wall clock alone jumps. If the queue went by the wall clock,
        // a step of 86400000 would send the push at 4999 already, and one of -3600000 would still
        // hold it at 5000.
        GreenTimer::setThreadClock([this] { return m_now + m_wallOffset; }, [this] { return m_now; });
        enqueue(100, 2, QStringLiteral("a"));
        m_wallOffset = wallStep;
        m_now = steadyStart + 4999;
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->sent, QStringList());
        m_now = steadyStart + 5000;
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->sent, QStringList{"100>2/a"});
    }

    void timerSendsWhenDue()
    {
        // One repeating half-second tick for the queue's whole life.
        const auto *timer = m_queue->findChild<GreenTimer *>();
        QVERIFY(timer && timer->isActive() && !timer->isSingleShot());
        QCOMPARE(timer->interval(), TextMessagePushQueue::TickInterval);
        QCOMPARE(TextMessagePushQueue::TickInterval, qint64(500));
        // From here on the test leaves the sending to the queue's own timer. After 4000 ms on the
        // test clock, 200 ms of real time let the timer look, and it must find nothing due;
        // another 1000 make the 5000 of the hold-back.
        enqueue(100, 2, QStringLiteral("a"));
        m_now += 4000;
        QTest::qWait(200);
        QCOMPARE(m_client->sent, QStringList());
        m_now += 1000;
        QTRY_COMPARE(m_client->sent, QStringList{"100>2/a"});
    }

    void equalDueTimesNewestFirst()
    {
        // a, b and c fall due together and leave newest first. d is enqueued 1 ms later, so it is
        // due later and comes after them although it is the newest. The clock ends 5001 ms after
        // the start, exactly when d is due, so one call sends all four.
        enqueue(100, 2, QStringLiteral("a"));
        enqueue(100, 2, QStringLiteral("b"));
        enqueue(100, 3, QStringLiteral("c"));
        m_now += 1;
        enqueue(101, 2, QStringLiteral("d"));
        m_now += 5000;
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->sent, (QStringList{"100>3/c", "100>2/b", "100>2/a", "101>2/d"}));
    }

    void readMessagesDropped_data()
    {
        // The four pushes are enqueued at the same time, so those that stay are expected in
        // reverse order of enqueueing: d, c, b, a.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("sent");

        QTest::newRow("nothing changes")
            << "" << QStringList{"101>2/d", "100>3/c", "100>2/b", "100>2/a"};
        // Devices a and b both belong to user 2, so both his pushes for 100 go. His push for 101
        // and the one of user 3 for 100 stay.
        QTest::newRow("read by user 2: all his sessions, that message only")
            << "read 2 100" << QStringList{"101>2/d", "100>3/c"};
        QTest::newRow("read by the author only") << "read 1 100"
                                                 << QStringList{"101>2/d", "100>3/c", "100>2/b", "100>2/a"};
        QTest::newRow("read of both messages by user 3 and 2")
            << "read 3 100,101" << QStringList{"101>2/d", "100>2/b", "100>2/a"};
        QTest::newRow("an edit keeps the pushes")
            << "edit 100" << QStringList{"101>2/d", "100>3/c", "100>2/b", "100>2/a"};
        // The event's message already lists user 2 as a reader, yet the queue must not take that
        // as a reading that happens now.
        QTest::newRow("a created event with readers keeps them")
            << "created 100 read by 2" << QStringList{"101>2/d", "100>3/c", "100>2/b", "100>2/a"};
    }

    void readMessagesDropped()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, sent);

        enqueue(100, 2, QStringLiteral("a"));
        enqueue(100, 2, QStringLiteral("b"));
        enqueue(100, 3, QStringLiteral("c"));
        enqueue(101, 2, QStringLiteral("d"));

        const QStringList words = change.split(QLatin1Char(' '));
        TextMessageEngine *messages = m_fixture->engine->textMessageEngine();
        if (words.first() == QLatin1String("read")) {
            QMap<qint64, qint64> readTimestamps;
            for (const QString &id : words.at(2).split(QLatin1Char(',')))
                readTimestamps.insert(id.toLongLong(), 1'690'000'000'000);
            messages->setTextMessageReadTimestamps(words.at(1).toLongLong(), readTimestamps);
        } else if (words.first() == QLatin1String("edit")) {
            // Built from the stored message, so that its id, author, room and properties stay the
            // same and the queue sees an edit of message 100, not another message.
            const TextMessage old = messages->findTextMessageByTextMessageId(words.at(1).toLongLong());
            messages->updateTextMessage(TextMessage(old.textMessageId(), old.userId(), old.roomId(), 0,
                                                    old.textMessageType(), old.textMarkupType(),
                                                    QStringLiteral("edited"), old.properties(),
                                                    old.createdUtcMillis(), old.createdUtcMillis() + 1));
        } else if (words.first() == QLatin1String("created")) {
            TextMessageReadTimestamps readers;
            readers.insert(2, 1);
            const TextMessageProperties properties(TextMessagePriority::Normal, 0, readers, IssueType::Task,
                                                   IssueStatus::Backlog, {}, DateTimeDuration(), -1,
                                                   TextMessageUserReactions());
            // Emitted straight from the engine, because message 100 is in the fixture already and
            // the test is only about what the queue makes of the event.
            emit m_fixture->engine->engineEvent(TextMessagesCreatedEngineEvent(
                TextMessage(100, 1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("text"),
                            properties, 1, 1),
                false));
        }

        m_now += 5000;
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->sent, sent);
    }

    // A push is for a message its recipient can still read: it goes with
    // its message, the message's room or history, or its author, and when
    // its recipient leaves the room or is deleted, or when the device
    // session it is for ends; the others stay.
    void goneMessagesAndRecipientsDropped_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("sent");

        QTest::newRow("nothing changes") << "" << QStringList{"110>1/e", "110>2/d", "101>2/c", "100>3/b", "100>2/a"};
        QTest::newRow("message deleted") << "delete message 100" << QStringList{"110>1/e", "110>2/d", "101>2/c"};
        QTest::newRow("room deleted") << "delete room 10" << QStringList{"110>1/e", "110>2/d"};
        QTest::newRow("history of the room cleared") << "clear room 10" << QStringList{"110>1/e", "110>2/d"};
        QTest::newRow("recipient leaves the room")
            << "remove 2 from 10" << QStringList{"110>1/e", "110>2/d", "100>3/b"};
        QTest::newRow("recipient leaves another room")
            << "remove 2 from 11" << QStringList{"110>1/e", "101>2/c", "100>3/b", "100>2/a"};
        QTest::newRow("recipient deleted") << "delete user 2" << QStringList{"110>1/e", "100>3/b"};
        // A session is one device: c and d are for user 2 as well but carry other device tokens,
        // so they stay.
        QTest::newRow("device session of a recipient ends")
            << "end 2/a" << QStringList{"110>1/e", "110>2/d", "101>2/c", "100>3/b"};
        // User 3 wrote 110, so d and e go with their message, and b goes because user 3 is its
        // recipient. That leaves c and a.
        QTest::newRow("author and recipient deleted") << "delete user 3" << QStringList{"101>2/c", "100>2/a"};
    }

    void goneMessagesAndRecipientsDropped()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, sent);

        enqueue(100, 2, QStringLiteral("a"));
        enqueue(100, 3, QStringLiteral("b"));
        enqueue(101, 2, QStringLiteral("c"));
        enqueue(110, 2, QStringLiteral("d"), 11);
        enqueue(110, 1, QStringLiteral("e"), 11);

        // The indexes below depend on the wording of the rows: in "remove 2 from 10" the user is
        // word 1 and the room word 3, in "delete room 10" the room is word 2. A reworded row needs
        // its indexes changed as well.
        const QStringList words = change.split(QLatin1Char(' '));
        Engine *engine = m_fixture->engine;
        if (change.startsWith(QLatin1String("delete message")))
            engine->textMessageEngine()->deleteTextMessageByTextMessageId(words.at(2).toLongLong());
        else if (change.startsWith(QLatin1String("delete room")))
            engine->roomEngine()->deleteRoomByRoomId(words.at(2).toLongLong());
        else if (change.startsWith(QLatin1String("clear room")))
            engine->roomEngine()->clearChatHistory(words.at(2).toLongLong(), TimeRange(0, 2000));
        else if (change.startsWith(QLatin1String("remove")))
            engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(words.at(1).toLongLong(),
                                                                                          words.at(3).toLongLong());
        else if (change.startsWith(QLatin1String("delete user")))
            engine->userEngine()->deleteUserByUserId(words.at(2).toLongLong());
        else if (change.startsWith(QLatin1String("end")))
            m_queue->dropEntriesOfTarget(queueTestTarget(words.at(1).section(QLatin1Char('/'), 0, 0).toLongLong(),
                                                         words.at(1).section(QLatin1Char('/'), 1)));

        m_now += 5000;
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->sent, sent);
        QCOMPARE(m_queue->size(), 0);
    }

    // A push tells of a stored message: it waits for its message's write as
    // well as for the hold-back, and a lost write drops it.
    void pushWaitsForItsMessageToBeStored_data()
    {
        QTest::addColumn<qint64>("reportedAfter");
        // The two report times lie on either side of the 5000 ms hold-back, so in one case the
        // hold-back is the last thing a push waits for and in the other the write is.
        QTest::addColumn<bool>("isStored");
        QTest::newRow("stored within the hold-back") << qint64(1000) << true;
        QTest::newRow("stored after the hold-back") << qint64(7000) << true;
        QTest::newRow("lost within the hold-back") << qint64(1000) << false;
        QTest::newRow("lost after the hold-back") << qint64(7000) << false;
    }

    void pushWaitsForItsMessageToBeStored()
    {
        QFETCH(qint64, reportedAfter);
        QFETCH(bool, isStored);
        QList<std::function<void(bool)>> releases;
        // The queue passes its hook one callback for each push enqueued here. By collecting them
        // the test plays the message store: calling one with true reports the write as done, with
        // false as lost.
        m_queue->setAfterStored(
            [&releases](std::function<void(bool isStored)> release) { releases.append(std::move(release)); });
        const qint64 start = m_now;
        enqueue(100, 2, QStringLiteral("a"));
        enqueue(100, 3, QStringLiteral("b"));
        QCOMPARE(releases.size(), 2);
        m_now = start + reportedAfter - 1;
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->sent, QStringList());
        m_now = start + reportedAfter;
        for (const auto &release : std::as_const(releases))
            release(isStored);
        // Checked before anything is sent: a reported write leaves the push in the queue until the
        // next sendPendingNotifications(), while a lost one removes it at once.
        QCOMPARE(m_queue->size(), isStored ? 2 : 0);
        // After a report at 1000 the hold-back still has to run out, so nothing leaves at 4999 and
        // both pushes leave at 5000. After one at 7000 it is long over, and the call below the
        // block sends them without a further wait.
        if (reportedAfter < TextMessagePushQueue::HoldBack) {
            m_now = start + TextMessagePushQueue::HoldBack - 1;
            m_queue->sendPendingNotifications();
            QCOMPARE(m_client->sent, QStringList());
            m_now += 1;
        }
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->sent, isStored ? QStringList({"100>3/b", "100>2/a"}) : QStringList());
        QCOMPARE(m_queue->size(), 0);
    }

    // A held push tells of its message as the message reads when the push
    // leaves: an edit meanwhile, a text taken back at once say, goes out
    // edited, once the edit is stored, and an edit whose write is lost
    // drops the push with the text it would carry.
    void editedMessagePushedEdited_data()
    {
        QTest::addColumn<int>("markup");
        QTest::addColumn<QString>("text");
        // 1 reports the edit as stored, -1 reports it as lost, and 0 leaves it without a report
        // until the test ends.
        QTest::addColumn<int>("editStored");
        QTest::addColumn<QStringList>("bodies");

        const int plain = TextMarkupType::TextPlain;
        const QStringList untouched{"101>2: body"};
        QTest::newRow("text edited") << plain << "edited" << 1
                                     << QStringList{"101>2: body", "100>3: edited", "100>2: edited"};
        // The pushed body is plain text made from the message: the asterisks of **bold** fall away
        // and the conversion leaves a line break at the end.
        QTest::newRow("edited into Markdown") << int(TextMarkupType::TextMarkdown) << "**bold**" << 1
                                              << QStringList{"101>2: body", "100>3: bold\n", "100>2: bold\n"};
        // The pushes were enqueued with the text "body". That they leave with "text" shows that a
        // change of markup is enough to have the body made anew from the message.
        QTest::newRow("only the markup changes") << int(TextMarkupType::TextHtml) << "text" << 1
                                                 << QStringList{"101>2: body", "100>3: text", "100>2: text"};
        // Waiting and lost look alike here, since the test compares only what was sent: in neither
        // case may the old body go out.
        QTest::newRow("edit not yet stored when due") << plain << "edited" << 0 << untouched;
        QTest::newRow("edit lost") << plain << "edited" << -1 << untouched;
    }

    void editedMessagePushedEdited()
    {
        QFETCH(int, markup);
        QFETCH(QString, text);
        QFETCH(int, editStored);
        QFETCH(QStringList, bodies);

        enqueue(100, 2, QStringLiteral("a"));
        enqueue(100, 3, QStringLiteral("b"));
        enqueue(101, 2, QStringLiteral("c"));
        QList<std::function<void(bool)>> releases;
        // Set after the three pushes are enqueued, so they wait for no write of their own and the
        // list receives callbacks for the edit alone.
        m_queue->setAfterStored(
            [&releases](std::function<void(bool isStored)> release) { releases.append(std::move(release)); });
        TextMessageEngine *messages = m_fixture->engine->textMessageEngine();
        const TextMessage old = messages->findTextMessageByTextMessageId(100);
        messages->updateTextMessage(TextMessage(old.textMessageId(), old.userId(), old.roomId(), 0,
                                                old.textMessageType(), TextMarkupType::fromInt(markup), text,
                                                old.properties(), old.createdUtcMillis(), old.createdUtcMillis() + 1));
        if (editStored != 0) {
            for (const auto &release : std::as_const(releases))
                release(editStored > 0);
        }

        m_now += TextMessagePushQueue::HoldBack;
        m_queue->sendPendingNotifications();
        QCOMPARE(m_client->bodies, bodies);
    }

    // Entries removed from the middle of long runs of one message's or one
    // recipient's pushes: those left are still found by an edit, a leave
    // and the tick, the others by none.
    void longRunsThinnedOut()
    {
        for (qint64 userId = 1000; userId < 1100; ++userId)
            enqueue(100, userId, QStringLiteral("m"));
        for (int device = 0; device < 60; ++device)
            enqueue(101, 2, QStringLiteral("d%1").arg(device));
        for (qint64 userId = 1000; userId < 1100; ++userId) {
            // Of the 100 users those divisible by 5 stay, 20 of them, and of the 60 devices those
            // divisible by 6, 10 of them. The removals between them leave gaps all along both
            // runs.
            if (userId % 5 != 0)
                m_queue->dropEntriesOfTarget(queueTestTarget(userId, QStringLiteral("m")));
        }
        for (int device = 0; device < 60; ++device) {
            if (device % 6 != 0)
                m_queue->dropEntriesOfTarget(queueTestTarget(2, QStringLiteral("d%1").arg(device)));
        }
        QCOMPARE(m_queue->size(), 20 + 10);

        TextMessageEngine *messages = m_fixture->engine->textMessageEngine();
        const TextMessage old = messages->findTextMessageByTextMessageId(100);
        messages->updateTextMessage(TextMessage(old.textMessageId(), old.userId(), old.roomId(), 0,
                                                old.textMessageType(), old.textMarkupType(), QStringLiteral("edited"),
                                                old.properties(), old.createdUtcMillis(), old.createdUtcMillis() + 1));
        // This takes the ten pushes for 101 that user 2 still has. The 20 for message 100 go to
        // other users and stay, although they belong to the same room.
        m_fixture->engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(2, 10);
        QCOMPARE(m_queue->size(), 20);

        m_now += TextMessagePushQueue::HoldBack;
        m_queue->sendPendingNotifications();
        QStringList bodies;
        // Newest first means the highest user id left comes first: 1095, 1090 and so on down to
        // 1000, twenty in all.
        for (qint64 userId = 1095; userId >= 1000; userId -= 5)
            bodies.append(QStringLiteral("100>%1: edited").arg(userId));
        QCOMPARE(m_client->bodies, bodies);
        QCOMPARE(m_queue->size(), 0);
    }

    void boundedQueue()
    {
        // The same push over and over: the queue does not merge equal ones, so each takes up a
        // place of its own.
        for (qsizetype i = 0; i < TextMessagePushQueue::MaxEntries; ++i)
            enqueue(100, 2, QStringLiteral("a"));
        // Has to stand before the call that logs the warning, and QTest fails the test if the
        // warning does not come. A full queue refuses the new push and keeps the ones already
        // waiting.
        QTest::ignoreMessage(QtWarningMsg,
                             "Too many text-message pushes waiting, dropped the one of textMessageId= 101 to userId= 3");
        enqueue(101, 3, QStringLiteral("b"));
        QCOMPARE(m_queue->size(), TextMessagePushQueue::MaxEntries);
    }
};

QTEST_GUILESS_MAIN(TextMessagePushQueueTest)
#include "TextMessagePushQueueTest.moc"
