#include "EngineEventHandler.h"

#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentEngine.h"
#include "DataSyncRequiredEventSender.h"
#include "EngineError.h"
#include "LogCapture.h"
#include "MembersCountingEngine.h"
#include "PresenceStatusManager.h"
#include "RecordingPushNotificationSender.h"
#include "ServerFixture.h"
#include "ServerPropertyEngine.h"
#include "TestApplication.h"
#include "TextMessageEngine.h"
#include "UserPictureEngine.h"
#include "UserSessionSnapshotEngine.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/AttachmentCreatedEvent.h"
#include "client_server_protocol/AttachmentDeletedEvent.h"
#include "client_server_protocol/AttachmentUpdatedEvent.h"
#include "client_server_protocol/DataSyncRequiredEvent.h"
#include "client_server_protocol/TextMessageCreatedEvent.h"
#include "client_server_protocol/TextMessageDeletedEvent.h"
#include "client_server_protocol/TextMessageUpdatedEvent.h"
#include "client_server_protocol/UserPictureChangedEvent.h"

#include <QTest>

#include <algorithm>
#include <functional>

using namespace client_server_protocol;

namespace {

// A change made through the engine, and the events it should send to the
// members of room 10, built from what the engine stored.
using EngineEventHandlerChange = std::function<QList<QByteArray>(Engine *)>;

// A change a user makes about himself.
using EngineEventHandlerOwnChange = std::function<void(Engine *, qint64 userId)>;

const QList<NetworkMessageType> EngineEventHandlerRoomEventTypes{
    NetworkMessageType::TextMessageCreatedEvent, NetworkMessageType::TextMessageUpdatedEvent,
    NetworkMessageType::TextMessageDeletedEvent, NetworkMessageType::AttachmentCreatedEvent,
    NetworkMessageType::AttachmentUpdatedEvent,  NetworkMessageType::AttachmentDeletedEvent};

qint64 engineEventHandlerWrite(Engine *engine, qint64 userId, const QString &text)
{
    return engine->textMessageEngine()->createTextMessage(userId, 10, 0, TextMessageType::Regular,
                                                          TextMarkupType::TextPlain, text, TextMessageProperties());
}

TextMessage engineEventHandlerMessage(Engine *engine, qint64 textMessageId)
{
    return engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
}

// An engine that counts its member look-ups, handed out through *counting.
ServerTestEngine::Factory engineEventHandlerCountingEngine(MembersCountingEngine **counting)
{
    return [counting](const QString &databaseFilePathName) {
        auto engine = std::make_unique<MembersCountingEngine>(databaseFilePathName);
        *counting = engine.get();
        return std::unique_ptr<engine_impl::EngineImpl>(std::move(engine));
    };
}

// The server for one test, with a recording push sender while it lives.
struct EngineEventHandlerServer
{
    struct Installation
    {
        Installation() { RecordingPushNotificationSender::install(); }
        ~Installation() { RecordingPushNotificationSender::uninstall(); }
    } installation;
    ServerFixture f;
    RecordingPushNotificationSender *pushes = RecordingPushNotificationSender::last();
};

} // namespace

Q_DECLARE_METATYPE(EngineEventHandlerChange)
Q_DECLARE_METATYPE(EngineEventHandlerOwnChange)

class EngineEventHandlerTest : public QObject
{
    Q_OBJECT

    static QList<QByteArray> dataSyncEvents(ServerFixture::Client &client, qsizetype count)
    {
        return ServerFixture::received(client, NetworkMessageType::DataSyncRequiredEvent, count);
    }
    static QByteArray dataSyncEvent() { return DataSyncRequiredEvent(false).toByteArray(false); }
    // Long enough for the tick of the timers to read the clock twice.
    static void letTimersTick() { QTest::qWait(120); }
    // The events of the set-up go out while nobody is connected yet.
    static void flushDataSync(ServerFixture &f)
    {
        f.advanceClock(DataSyncRequiredEventSender::DelayInMillis);
        letTimersTick();
    }

private slots:
    // Users 2, 3 and 4 share room 10 with a message of 2's in it; user 5
    // is in no room and hears nothing.
    void roomEventsReachTheMembers_data()
    {
        QTest::addColumn<EngineEventHandlerChange>("change");
        QTest::newRow("three created in a batch, in their order") << EngineEventHandlerChange([](Engine *engine) {
            QList<TextMessage> batch;
            for (qint64 id : {30, 31, 32})
                batch.append(TextMessage(id, 3, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                         QStringLiteral("batch %1").arg(id), TextMessageProperties(), 5000, 5000));
            engine->textMessageEngine()->createOrUpdateTextMessages(batch);
            QList<QByteArray> events;
            for (const TextMessage &message : batch)
                events.append(TextMessageCreatedEvent(engineEventHandlerMessage(engine, message.textMessageId()))
                                  .toByteArray(false));
            return events;
        });
        QTest::newRow("updated") << EngineEventHandlerChange([](Engine *engine) {
            TextMessage message = engineEventHandlerMessage(engine, 1);
            message.setText(QStringLiteral("changed"));
            engine->textMessageEngine()->updateTextMessage(message);
            return QList<QByteArray>{TextMessageUpdatedEvent(engineEventHandlerMessage(engine, 1)).toByteArray(false)};
        });
        QTest::newRow("deleted") << EngineEventHandlerChange([](Engine *engine) {
            engine->textMessageEngine()->deleteTextMessageByTextMessageId(1);
            return QList<QByteArray>{TextMessageDeletedEvent(1).toByteArray(false)};
        });
        QTest::newRow("attachment created, changed, deleted") << EngineEventHandlerChange([](Engine *engine) {
            AttachmentEngine *attachments = engine->attachmentEngine();
            const Attachment created = attachments->createAttachment(1, QStringLiteral("a.txt"), 5);
            QList<QByteArray> events{AttachmentCreatedEvent(created).toByteArray(false)};
            attachments->updateAttachmentState(created.attachmentId(),
                                               AttachmentState::ReadyForDownloadFromServerToClient);
            events.append(
                AttachmentUpdatedEvent(attachments->findAttachmentByAttachmentId(created.attachmentId()))
                    .toByteArray(false));
            attachments->deleteAttachmentByAttachmentId(created.attachmentId());
            events.append(AttachmentDeletedEvent(created.attachmentId()).toByteArray(false));
            return events;
        });
    }
    void roomEventsReachTheMembers()
    {
        QFETCH(EngineEventHandlerChange, change);
        ServerFixture f;
        for (qint64 userId : {2, 3, 4, 5})
            f.addUser(userId);
        f.addRoom(10, {2, 3, 4});
        QCOMPARE(engineEventHandlerWrite(f.engine(), 2, QStringLiteral("first")), 1);
        ServerFixture::Client author = f.connect(f.createSession(2));
        ServerFixture::Client member = f.connect(f.createSession(3));
        ServerFixture::Client outsider = f.connect(f.createSession(5));

        const QList<QByteArray> expected = change(f.engine());
        QCOMPARE(ServerFixture::received(member, EngineEventHandlerRoomEventTypes, expected.size()), expected);
        QCOMPARE(ServerFixture::received(author, EngineEventHandlerRoomEventTypes, expected.size()), expected);
        QCOMPARE(ServerFixture::received(outsider, EngineEventHandlerRoomEventTypes, 0), QList<QByteArray>());
    }

    // An attachment of room 10 moved into a message of room 11: the readers
    // of room 11 learn of it there; user 3, who reads room 10 alone, sees it
    // go from his room, as by a deletion, and nothing of where it went.
    void attachmentMovedIntoAnotherRoom()
    {
        ServerFixture f;
        for (qint64 userId : {2, 3, 4, 5})
            f.addUser(userId);
        f.addRoom(10, {2, 3});
        f.addRoom(11, {2, 4});
        QCOMPARE(engineEventHandlerWrite(f.engine(), 2, QStringLiteral("first")), 1);
        const qint64 target = f.engine()->textMessageEngine()->createTextMessage(
            2, 11, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("target"),
            TextMessageProperties());
        AttachmentEngine *attachments = f.engine()->attachmentEngine();
        const qint64 attachmentId = attachments->createAttachment(1, QStringLiteral("a.txt"), 5).attachmentId();
        ServerFixture::Client mover = f.connect(f.createSession(2));
        ServerFixture::Client formerReader = f.connect(f.createSession(3));
        ServerFixture::Client reader = f.connect(f.createSession(4));
        ServerFixture::Client outsider = f.connect(f.createSession(5));

        attachments->moveAttachmentToAnotherTextMessage(attachmentId, target);
        const Attachment moved = attachments->findAttachmentByAttachmentId(attachmentId);
        QCOMPARE(moved.roomId(), 11);
        const QList<QByteArray> updated{AttachmentUpdatedEvent(moved).toByteArray(false)};
        QCOMPARE(ServerFixture::received(mover, EngineEventHandlerRoomEventTypes, 1), updated);
        QCOMPARE(ServerFixture::received(reader, EngineEventHandlerRoomEventTypes, 1), updated);
        QCOMPARE(ServerFixture::received(formerReader, EngineEventHandlerRoomEventTypes, 1),
                 QList<QByteArray>{AttachmentDeletedEvent(attachmentId).toByteArray(false)});
        QCOMPARE(ServerFixture::received(outsider, EngineEventHandlerRoomEventTypes, 0), QList<QByteArray>());
    }

    // A message of author 2 in room 10 with user 3, whose iOS session holds
    // a device token: whether 3's device is pushed. Session "on" is
    // connected (Available), "off" is kept without connection (Away),
    // "ending" is kept so but ending (its user's password changed).
    void pushEligibility_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("deviceToken");
        QTest::addColumn<bool>("isMuted");
        QTest::addColumn<bool>("isPushEnabledByUser");
        QTest::addColumn<QList<qint8>>("pushedStatuses");
        QTest::addColumn<bool>("isPushEnabledOnServer");
        QTest::addColumn<qint64>("author");
        QTest::addColumn<bool>("isPushed");
        const QString token = QStringLiteral("device");
        const QList<qint8> defaults = UserPushNotificationOptions().presenceStatusesWithPushEnabled().list();
        QTest::newRow("connected, defaults") << "on" << token << false << true << defaults << true << qint64(2) << true;
        QTest::newRow("away, defaults") << "off" << token << false << true << defaults << true << qint64(2) << true;
        QTest::newRow("away, pushes only when available")
            << "off" << token << false << true << QList<qint8>{2} << true << qint64(2) << false;
        QTest::newRow("connected, pushes only when available")
            << "on" << token << false << true << QList<qint8>{2} << true << qint64(2) << true;
        QTest::newRow("no device token") << "on" << QString() << false << true << defaults << true << qint64(2) << false;
        QTest::newRow("session ending") << "ending" << token << false << true << defaults << true << qint64(2) << false;
        QTest::newRow("own message") << "on" << token << false << true << defaults << true << qint64(3) << false;
        QTest::newRow("muted room") << "on" << token << true << true << defaults << true << qint64(2) << false;
        QTest::newRow("pushes off for the session")
            << "on" << token << false << false << defaults << true << qint64(2) << false;
        QTest::newRow("pushes off on the server")
            << "on" << token << false << true << defaults << false << qint64(2) << false;
    }
    void pushEligibility()
    {
        QFETCH(QString, session);
        QFETCH(QString, deviceToken);
        QFETCH(bool, isMuted);
        QFETCH(bool, isPushEnabledByUser);
        QFETCH(QList<qint8>, pushedStatuses);
        QFETCH(bool, isPushEnabledOnServer);
        QFETCH(qint64, author);
        QFETCH(bool, isPushed);
        EngineEventHandlerServer server;
        ServerFixture &f = server.f;
        QVERIFY(server.pushes);
        f.addUser(2);
        f.addUser(3);
        f.addRoom(10, {2, 3});
        f.engine()->userToRoomRelationEngine()->updateUserToRoomRelation(
            UserToRoomRelation(3, 10, UserToRoomRelationProperties(false, false, false, isMuted, {})));
        f.engine()->serverPropertyEngine()->setServerPushNotificationOptions(
            ServerPushNotificationOptions(isPushEnabledOnServer));
        UserSession *recipient = f.createSession(3, ClientType::iOS, deviceToken);
        recipient->setUserPushNotificationOptions(UserPushNotificationOptions(isPushEnabledByUser, pushedStatuses));
        ServerFixture::Client client;
        if (session == QLatin1String("on"))
            client = f.connect(recipient);
        else if (session == QLatin1String("ending"))
            recipient->end(60000);
        QCoreApplication::processEvents();

        const qint64 textMessageId = engineEventHandlerWrite(f.engine(), author, QStringLiteral("hello"));
        QCOMPARE(server.pushes->pushes,
                 isPushed ? QStringList{QStringLiteral("text %1 to 3").arg(textMessageId)} : QStringList());
        if (isPushed)
            QCOMPARE(server.pushes->targets.first(), recipient->pushNotificationTarget());
    }

    // The target names the device, its tokens, its key and the server.
    void pushTargetAddressesTheDevice()
    {
        ServerFixture f;
        f.addUser(3);
        UserSession *session = f.pool()->createUserSession(3, UserSession::generateUserSessionId(), ClientType::iOS,
                                                           QStringLiteral("device"), QStringLiteral("voip"),
                                                           QByteArray(32, 'k'), true);
        QCOMPARE(session->pushNotificationTarget(),
                 PushNotificationTarget(f.engine()->serverPropertyEngine()->serverId(), 3, ClientType::iOS,
                                        QStringLiteral("device"), QStringLiteral("voip"), true, QByteArray(32, 'k')));
    }

    // A device session that ends, by a logout, an expiry or a password
    // change, withdraws the pushes held back for its device, unless the
    // device logged in again meanwhile: those pushes are its new session's.
    void endedDeviceSessionWithdrawsItsPushes_data()
    {
        QTest::addColumn<QString>("deviceToken");
        QTest::addColumn<QString>("otherSessionToken");
        QTest::addColumn<bool>("isOtherEnding");
        QTest::addColumn<QStringList>("pushes");

        QTest::newRow("with a device token") << "device" << QString() << false << QStringList{"withdraw to 3"};
        QTest::newRow("without one") << QString() << QString() << false << QStringList();
        QTest::newRow("device logged in again") << "device" << "device" << false << QStringList();
        QTest::newRow("another device of the user")
            << "device" << "other" << false << QStringList{"withdraw to 3"};
        QTest::newRow("device's other session ending too")
            << "device" << "device" << true << QStringList{"withdraw to 3"};
    }
    void endedDeviceSessionWithdrawsItsPushes()
    {
        QFETCH(QString, deviceToken);
        QFETCH(QString, otherSessionToken);
        QFETCH(bool, isOtherEnding);
        QFETCH(QStringList, pushes);

        EngineEventHandlerServer server;
        QVERIFY(server.pushes);
        server.f.addUser(3);
        UserSession *session = server.f.createSession(3, ClientType::Android, deviceToken);
        if (!otherSessionToken.isEmpty()) {
            UserSession *other = server.f.createSession(3, ClientType::Android, otherSessionToken);
            if (isOtherEnding)
                other->end(60000);
        }
        const PushNotificationTarget target = session->pushNotificationTarget();
        delete session;
        QCOMPARE(server.pushes->pushes, pushes);
        if (!pushes.isEmpty())
            QCOMPARE(server.pushes->targets.first(), target);
    }

    // Rooms 10 and 11 take every new user; room 12 does not. Administrator
    // 1, the members of those rooms and the new user himself hear of it.
    void newUserJoinsTheAutomaticRooms()
    {
        ServerFixture f;
        f.addUser(1, true);
        for (qint64 userId : {2, 3, 4})
            f.addUser(userId);
        for (qint64 roomId : {10, 11, 12}) {
            const qint64 memberId = roomId == 10 ? 2 : roomId == 11 ? 3 : 4;
            f.engine()->roomEngine()->createRoom(
                Room(roomId, RoomType::Public, QStringLiteral("room"), RoomProperties({}, roomId != 12, false, false),
                     1000, 1000),
                UserToRoomRelationSet(QList<UserToRoomRelation>{PermissionsFixture::member(memberId, roomId)}));
        }
        flushDataSync(f);
        ServerFixture::Client admin = f.connect(f.createSession(1));
        ServerFixture::Client inAutomaticRoom = f.connect(f.createSession(3));
        ServerFixture::Client inOtherRoom = f.connect(f.createSession(4));

        f.addUser(7);
        QCOMPARE(f.engine()->userToRoomRelationEngine()->roomIdsByUserId(7), (FlatSet<qint64>{10, 11}));
        f.advanceClock(DataSyncRequiredEventSender::DelayInMillis);
        QCOMPARE(dataSyncEvents(admin, 1), QList<QByteArray>{dataSyncEvent()});
        QCOMPARE(dataSyncEvents(inAutomaticRoom, 1), QList<QByteArray>{dataSyncEvent()});
        QCOMPARE(dataSyncEvents(inOtherRoom, 0), QList<QByteArray>());
    }

    // Five changes of room 10 within 40 ms: one event per member, 100 ms
    // after the last, none before.
    void dataSyncEventsAreDebounced()
    {
        ServerFixture f;
        for (qint64 userId : {2, 3, 5})
            f.addUser(userId);
        f.addRoom(10, {2, 3});
        flushDataSync(f);
        ServerFixture::Client member = f.connect(f.createSession(3));
        ServerFixture::Client outsider = f.connect(f.createSession(5));
        f.freezeClock();
        for (int i = 0; i < 5; ++i) {
            Room room = f.engine()->roomEngine()->findRoomByRoomId(10);
            f.engine()->roomEngine()->updateRoom(Room(10, RoomType::Public, QStringLiteral("name %1").arg(i),
                                                      room.properties(), room.createdUtcMillis(), 2000 + i));
            f.advanceClock(10);
        }
        f.advanceClock(50);
        letTimersTick();
        QCOMPARE(dataSyncEvents(member, 0), QList<QByteArray>());
        f.advanceClock(DataSyncRequiredEventSender::DelayInMillis - 50);
        QCOMPARE(dataSyncEvents(member, 1), QList<QByteArray>{dataSyncEvent()});
        QCOMPARE(dataSyncEvents(outsider, 0), QList<QByteArray>());
    }

    // User 3, who shares room 9 with user 4, joins 40 rooms of user 2's in
    // one turn and becomes a moderator of one: the users sharing a room with
    // him are looked up once, as the burst goes out, not at every room, and
    // each hears of it once; user 5 shares none and hears nothing.
    void manyMembershipsOfOneUserLookUpHisRoomMatesOnce()
    {
        MembersCountingEngine *counting = nullptr;
        ServerFixture f(engineEventHandlerCountingEngine(&counting));
        for (qint64 userId : {2, 3, 4, 5})
            f.addUser(userId);
        f.addRoom(9, {3, 4});
        constexpr qint64 RoomCount = 40;
        for (qint64 roomId = 10; roomId < 10 + RoomCount; ++roomId)
            f.addRoom(roomId, {2});
        flushDataSync(f);
        ServerFixture::Client owner = f.connect(f.createSession(2));
        ServerFixture::Client joining = f.connect(f.createSession(3));
        ServerFixture::Client roomMate = f.connect(f.createSession(4));
        ServerFixture::Client outsider = f.connect(f.createSession(5));
        // The presence of the sessions just made goes out first, within an
        // interval of its announcements.
        QTest::qWait(PresenceStatusManager::AnnouncementIntervalMs);
        flushDataSync(f);
        const int lookupsBefore = counting->roomMatesLookups();

        UserToRoomRelationEngine *relations = f.engine()->userToRoomRelationEngine();
        for (qint64 roomId = 10; roomId < 10 + RoomCount; ++roomId)
            relations->createUserToRoomRelation(PermissionsFixture::member(3, roomId));
        relations->updateUserToRoomRelation(PermissionsFixture::member(3, 10, true));
        QCOMPARE(counting->roomMatesLookups(), lookupsBefore);
        f.advanceClock(DataSyncRequiredEventSender::DelayInMillis);
        for (ServerFixture::Client *client : {&owner, &joining, &roomMate})
            QCOMPARE(dataSyncEvents(*client, 1), QList<QByteArray>{dataSyncEvent()});
        QCOMPARE(dataSyncEvents(outsider, 0), QList<QByteArray>());
        // The burst's one; a presence announcement, on a timer of its own,
        // may have looked them up too on a slow machine.
        const int lookups = counting->roomMatesLookups() - lookupsBefore;
        QVERIFY2(lookups >= 1 && lookups <= 3, qPrintable(QString::number(lookups)));
    }

    // Users 2..41 join room 2 of user 1's in one turn; all of them are in
    // room 1 with 100 others, so every one of them shares it. Their room
    // mates are merged once for the burst, not once per user joining (each
    // handed out all of room 1), and each hears of it once; user 300 shares
    // no room with them and hears nothing.
    void manyUsersJoiningOneRoomMergeTheirRoomMatesOnce()
    {
        MembersCountingEngine *counting = nullptr;
        ServerFixture f(engineEventHandlerCountingEngine(&counting));
        constexpr qint64 RoomOneSize = 140;
        QList<qint64> roomOne;
        for (qint64 userId = 1; userId <= RoomOneSize; ++userId) {
            f.addUser(userId);
            roomOne.append(userId);
        }
        f.addUser(300);
        f.addRoom(1, roomOne);
        f.addRoom(2, {1});
        f.addRoom(3, {300});
        flushDataSync(f);
        ServerFixture::Client owner = f.connect(f.createSession(1));
        ServerFixture::Client joining = f.connect(f.createSession(2));
        ServerFixture::Client roomMate = f.connect(f.createSession(RoomOneSize));
        ServerFixture::Client outsider = f.connect(f.createSession(300));
        QTest::qWait(PresenceStatusManager::AnnouncementIntervalMs);
        flushDataSync(f);
        const qsizetype idsBefore = counting->roomMateIds();

        UserToRoomRelationEngine *relations = f.engine()->userToRoomRelationEngine();
        for (qint64 userId = 2; userId <= 41; ++userId)
            relations->createUserToRoomRelation(PermissionsFixture::member(userId, 2));
        f.advanceClock(DataSyncRequiredEventSender::DelayInMillis);
        for (ServerFixture::Client *client : {&owner, &joining, &roomMate})
            QCOMPARE(dataSyncEvents(*client, 1), QList<QByteArray>{dataSyncEvent()});
        QCOMPARE(dataSyncEvents(outsider, 0), QList<QByteArray>());
        // The burst's room 1 once; a presence announcement on a timer of its
        // own may look up the connected users' room mates too. One merge
        // per joining user handed out 40 times room 1.
        const qsizetype ids = counting->roomMateIds() - idsBefore;
        QVERIFY2(ids >= RoomOneSize && ids <= 4 * RoomOneSize, qPrintable(QString::number(ids)));
    }

    // A change of the name, the password hash or the status ends all the
    // user's sessions a second later, and takes their stored snapshots in
    // its own turn: a crash after its answer brings none of them back. A
    // change of the profile keeps them.
    void userChangesEndTheSessions_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("passwordHash");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("isEnded");
        QTest::newRow("profile only") << "user7" << "hash" << int(UserStatus::Active) << false;
        QTest::newRow("renamed") << "renamed" << "hash" << int(UserStatus::Active) << true;
        QTest::newRow("password changed") << "user7" << "other" << int(UserStatus::Active) << true;
        QTest::newRow("suspended") << "user7" << "hash" << int(UserStatus::Suspended) << true;
    }
    void userChangesEndTheSessions()
    {
        QFETCH(QString, userName);
        QFETCH(QString, passwordHash);
        QFETCH(int, status);
        QFETCH(bool, isEnded);
        ServerFixture f;
        f.addUser(7);
        f.addUser(8);
        QPointer<UserSession> connected = f.createSession(7);
        ServerFixture::Client client = f.connect(connected);
        QPointer<UserSession> kept = f.createSession(7, ClientType::Android, QStringLiteral("device"));
        QPointer<UserSession> other = f.createSession(8);
        f.freezeClock();

        const User user = f.engine()->userEngine()->findUserByUserId(7);
        UserProperties properties = user.properties();
        properties.setEmailAddress(QStringLiteral("seven@example.org"));
        UserSessionSnapshotEngine *snapshots = f.engine()->userSessionSnapshotEngine();
        const auto isKeptStored = [snapshots, &kept] {
            const QList<UserSessionSnapshot> stored = snapshots->takeAllUserSessionSnapshots();
            snapshots->replaceAllUserSessionSnapshots(stored);
            return std::any_of(stored.cbegin(), stored.cend(), [&kept](const UserSessionSnapshot &snapshot) {
                return snapshot.userSessionId() == kept->userSessionId();
            });
        };
        QVERIFY(isKeptStored());
        f.engine()->userEngine()->updateUser(User(7, userName, passwordHash, UserStatus::fromInt(status), false,
                                                  properties, user.createdUtcMillis(), 2000));
        QCOMPARE(isKeptStored(), !isEnded);
        f.advanceClock(EngineEventHandler::SessionEndDelayInMillis - 100);
        letTimersTick();
        QVERIFY(connected && kept);
        f.advanceClock(100);
        if (isEnded)
            QVERIFY(QTest::qWaitFor([&] { return connected.isNull() && kept.isNull(); }, TlsTestClient::Wait));
        else
            letTimersTick();
        QCOMPARE(connected.isNull(), isEnded);
        QCOMPARE(client.tls->waitForDisconnected(isEnded ? TlsTestClient::Wait : 0), isEnded);
        QVERIFY(other);
    }

    // A new, changed or deleted picture goes to administrator 1 and to user
    // 3, who shares a room with user 2; user 4 hears nothing.
    void pictureChangesReachAdministratorsAndRoomMates()
    {
        ServerFixture f;
        f.addUser(1, true);
        for (qint64 userId : {2, 3, 4})
            f.addUser(userId);
        f.addRoom(10, {2, 3});
        ServerFixture::Client admin = f.connect(f.createSession(1));
        ServerFixture::Client roomMate = f.connect(f.createSession(3));
        ServerFixture::Client unrelated = f.connect(f.createSession(4));
        UserPictureEngine *pictures = f.engine()->userPictureEngine();

        pictures->createOrUpdateUserPicture(UserPicture(2, QByteArray("png"), UserPictureProperties(), 3000, 3000));
        const QByteArray changed = UserPictureChangedEvent(pictures->findUserPictureByUserId(2)).toByteArray(false);
        pictures->deleteUserPictureByUserId(2);
        const QByteArray deleted =
            UserPictureChangedEvent(UserPicture(2, QByteArray(), UserPictureProperties(), 0, 0)).toByteArray(false);
        for (ServerFixture::Client *client : {&admin, &roomMate})
            QCOMPARE(ServerFixture::received(*client, NetworkMessageType::UserPictureChangedEvent, 2),
                     (QList<QByteArray>{changed, deleted}));
        QCOMPARE(ServerFixture::received(unrelated, NetworkMessageType::UserPictureChangedEvent, 0),
                 QList<QByteArray>());
    }

    // User 5 belongs to no room and is no administrator: what he changes
    // about himself on one device reaches his other device too, whose copy
    // of him would stay as it was until it connects again. User 4 hears
    // nothing.
    void ownChangesReachTheUsersOtherDevices_data()
    {
        QTest::addColumn<EngineEventHandlerOwnChange>("change");
        QTest::addColumn<int>("eventType");
        QTest::newRow("profile") << EngineEventHandlerOwnChange([](Engine *engine, qint64 userId) {
            const User user = engine->userEngine()->findUserByUserId(userId);
            UserProperties properties = user.properties();
            properties.setEmailAddress(QStringLiteral("five@example.org"));
            engine->userEngine()->updateUser(User(userId, user.userName(), user.passwordHash(), user.status(), false,
                                                  properties, user.createdUtcMillis(), 2000));
        }) << int(NetworkMessageType::DataSyncRequiredEvent);
        QTest::newRow("picture changed") << EngineEventHandlerOwnChange([](Engine *engine, qint64 userId) {
            engine->userPictureEngine()->createOrUpdateUserPicture(
                UserPicture(userId, QByteArray("new"), UserPictureProperties(), 1000, 3000));
        }) << int(NetworkMessageType::UserPictureChangedEvent);
        QTest::newRow("picture removed") << EngineEventHandlerOwnChange([](Engine *engine, qint64 userId) {
            engine->userPictureEngine()->deleteUserPictureByUserId(userId);
        }) << int(NetworkMessageType::UserPictureChangedEvent);
    }
    void ownChangesReachTheUsersOtherDevices()
    {
        QFETCH(EngineEventHandlerOwnChange, change);
        QFETCH(int, eventType);
        const NetworkMessageType type = NetworkMessageType::fromInt(eventType);
        ServerFixture f;
        for (qint64 userId : {4, 5})
            f.addUser(userId);
        f.engine()->userPictureEngine()->createOrUpdateUserPicture(
            UserPicture(5, QByteArray("old"), UserPictureProperties(), 1000, 1000));
        flushDataSync(f);
        ServerFixture::Client device = f.connect(f.createSession(5));
        ServerFixture::Client otherDevice = f.connect(f.createSession(5, ClientType::Android, QStringLiteral("phone")));
        ServerFixture::Client unrelated = f.connect(f.createSession(4));
        f.freezeClock();

        change(f.engine(), 5);
        f.advanceClock(DataSyncRequiredEventSender::DelayInMillis);
        for (ServerFixture::Client *client : {&device, &otherDevice})
            QCOMPARE(ServerFixture::received(*client, type, 1).size(), 1);
        QCOMPARE(ServerFixture::received(unrelated, type, 0), QList<QByteArray>());
    }

    // User 4 wrote in room 10 and left it: its members still see him beside
    // his messages, so a change of his, or his deletion with those
    // messages, has them synchronise. User 5 hears nothing.
    void formerMembersChangesReachTheRoomsHeWroteIn_data()
    {
        QTest::addColumn<EngineEventHandlerOwnChange>("change");
        QTest::newRow("profile") << EngineEventHandlerOwnChange([](Engine *engine, qint64 userId) {
            const User user = engine->userEngine()->findUserByUserId(userId);
            UserProperties properties = user.properties();
            properties.setEmailAddress(QStringLiteral("four@example.org"));
            engine->userEngine()->updateUser(User(userId, user.userName(), user.passwordHash(), user.status(), false,
                                                  properties, user.createdUtcMillis(), 2000));
        });
        QTest::newRow("deleted") << EngineEventHandlerOwnChange([](Engine *engine, qint64 userId) {
            engine->userEngine()->deleteUserByUserId(userId);
        });
    }
    void formerMembersChangesReachTheRoomsHeWroteIn()
    {
        QFETCH(EngineEventHandlerOwnChange, change);
        ServerFixture f;
        for (qint64 userId : {2, 3, 4, 5})
            f.addUser(userId);
        f.addRoom(10, {2, 3, 4});
        f.addRoom(11, {4, 5});
        engineEventHandlerWrite(f.engine(), 4, QStringLiteral("before leaving"));
        f.engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(4, 10);
        f.engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(4, 11);
        flushDataSync(f);
        ServerFixture::Client member = f.connect(f.createSession(3));
        ServerFixture::Client unrelated = f.connect(f.createSession(5));
        f.freezeClock();

        change(f.engine(), 4);
        f.advanceClock(DataSyncRequiredEventSender::DelayInMillis);
        QCOMPARE(dataSyncEvents(member, 1), QList<QByteArray>{dataSyncEvent()});
        QCOMPARE(dataSyncEvents(unrelated, 0), QList<QByteArray>());
    }

    // An attachment event whose message is gone is logged and dropped.
    void attachmentOfAMissingMessageIsLogged()
    {
        ServerFixture f;
        f.addUser(2);
        f.addRoom(10, {2});
        ServerFixture::Client member = f.connect(f.createSession(2));
        auto *handler = f.server->findChild<EngineEventHandler *>();
        QVERIFY(handler);
        LogCapture capture;
        handler->handle(AttachmentDeletedEngineEvent(5, 99));
        QCOMPARE(capture.lines(),
                 QStringList{QStringLiteral("critical ") + EngineError::textMessageNotFoundByTextMessageId(99)});
        QCOMPARE(ServerFixture::received(member, EngineEventHandlerRoomEventTypes, 0), QList<QByteArray>());
    }
};

CORVAN_TEST_APPLICATION_MAIN(EngineEventHandlerTest)
#include "EngineEventHandlerTest.moc"
