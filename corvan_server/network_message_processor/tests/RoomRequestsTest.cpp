/*
 * Sends room requests to a test server, mostly through a logged-in client, then compares the
 * answer, the state the engine reads back and the engine events recorded. Each row of a test gets
 * its own server with the same users and rooms, built by init() and dropped by cleanup(). A test
 * first adjusts the stored state it needs, then logs in, sends and checks. The event counts tell a
 * request that wrote nothing from one that wrote the same values again. Two tests near the end
 * pass the request to the handler directly, to see refusals of its own and the state at the moment
 * of its answer.
 */
#include "ProcessorTestRequests.h"

#include "EngineError.h"
#include "LogCapture.h"

#include "client_server_protocol/AddUserToPublicRoomRequest.h"
#include "client_server_protocol/ClearChatHistoryRequest.h"
#include "client_server_protocol/CreatePrivateRoomRequest.h"
#include "client_server_protocol/CreatePrivateRoomResponse.h"
#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/DeleteRoomRequest.h"
#include "client_server_protocol/RemoveUserFromPublicRoomRequest.h"
#include "client_server_protocol/RenamePublicRoomRequest.h"
#include "client_server_protocol/RoomsByRoomIdsRequest.h"
#include "client_server_protocol/RoomsByRoomIdsResponse.h"
#include "client_server_protocol/SetPublicRoomModeratorRequest.h"
#include "client_server_protocol/SetRoomArchivedRequest.h"
#include "client_server_protocol/SetRoomNotificationsMutedRequest.h"
#include "client_server_protocol/SetRoomPinnedRequest.h"

#include <QDateTime>
#include <QTest>

using namespace client_server_protocol;
using namespace processor_test_requests;

// A request built before its test runs.
struct RoomRequestsCase
{
    // Held by its base type, so one column can carry requests of different classes; copies of the
    // case made by Qt Test share the same request.
    std::shared_ptr<Request> request;
};
Q_DECLARE_METATYPE(RoomRequestsCase)

// Room requests over real connections, on the engine over a fresh database.
// Users 10, 11 and 13 are ordinary, 12 an administrator; public room 20 has
// 10 as its moderator and 11 as a member; public room 21 has 11 alone;
// private room 22 is 10's and 11's; 12 and 13 are in no room.
class RoomRequestsTest : public QObject, private RoomTestUsers
{
    Q_OBJECT

    static constexpr qint64 SharedRoom = 20;
    static constexpr qint64 OtherRoom = 21;
    static constexpr qint64 PrivateRoom = 22;

    // Declared before the recorder, so that it is also destroyed after it should cleanup() not
    // have run.
    std::unique_ptr<ProcessorTestServer> m_server;
    // Attached to the engine inside m_server and therefore never kept longer than the server.
    std::unique_ptr<EngineEventRecorder> m_events;

    // Valid only between init() and cleanup(), as it dereferences m_server.
    PermissionsFixture &data() { return m_server->data; }

    // Gives a null relation when the user is not in the room; the tests for adding and removing
    // users check for just that.
    UserToRoomRelation membership(qint64 userId, qint64 roomId)
    {
        return data().engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    }

    // Writes through the storage and not through a request or the engine's own operations. An
    // existing membership is replaced as a whole, so flags and personal permissions not passed
    // here are lost.
    void setMembership(qint64 userId, qint64 roomId, const UserToRoomRelationProperties &properties)
    {
        data().storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(userId, roomId, properties));
    }

    // "moderator archived pinned muted", the flags that are set.
    static QString flagsOf(const UserToRoomRelationProperties &p)
    {
        // The order is fixed, whatever order the flags were set in, so results can be compared as
        // plain strings. A muted moderator gives "moderator muted", and no flags give an empty
        // string.
        QStringList flags;
        if (p.isModerator())
            flags << QStringLiteral("moderator");
        if (p.isArchived())
            flags << QStringLiteral("archived");
        if (p.isPinned())
            flags << QStringLiteral("pinned");
        if (p.isNotificationsMuted())
            flags << QStringLiteral("muted");
        return flags.join(QLatin1Char(' '));
    }

    static UserToRoomRelationProperties propertiesOf(const QString &flags, const RoomPermissions &personal = {})
    {
        // The reverse of flagsOf(). Empty parts are skipped, so "" sets no flag and "moderator ",
        // with its trailing blank, sets one. The order of the names does not matter, and an
        // unknown name is ignored.
        const QStringList names = flags.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return UserToRoomRelationProperties(names.contains(QStringLiteral("moderator")),
                                            names.contains(QStringLiteral("archived")),
                                            names.contains(QStringLiteral("pinned")),
                                            names.contains(QStringLiteral("muted")), personal);
    }

    // The author is always the moderator. The parent 0 marks a message that is no reply, and the
    // creation time serves as the modification time too.
    void addMessage(qint64 textMessageId, qint64 roomId, qint64 createdUtcMillis, qint64 parentTextMessageId = 0)
    {
        data().storage->textMessageDao()->insertTextMessage(
            TextMessage(textMessageId, Moderator, roomId, parentTextMessageId, TextMessageType::Regular,
                        TextMarkupType::TextPlain, QStringLiteral("text"), TextMessageProperties(), createdUtcMillis,
                        createdUtcMillis));
    }

    // Reads the storage directly, so it shows what is really left in a room after a deletion or
    // clearing.
    QList<qint64> messageIdsIn(qint64 roomId)
    {
        TextMessageDao *messages = data().storage->textMessageDao();
        return messages->selectTextMessageIdToLastModifiedMapByRoomId(roomId).entityIds().list();
    }

private slots:
    // Qt Test calls this before every data row, so no row sees what another one wrote.
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        RoomTestUsers::addTo(*m_server);
        data().addRoom(SharedRoom);
        data().addModerator(Moderator, SharedRoom);
        data().addMember(Member, SharedRoom);
        data().addRoom(OtherRoom);
        data().addMember(Member, OtherRoom);
        data().addRoom(PrivateRoom, RoomType::Private);
        data().addMember(Moderator, PrivateRoom);
        data().addMember(Member, PrivateRoom);
        // Created last, after the users and rooms are in place, so that the counts are about what
        // the test itself sets off.
        m_events = std::make_unique<EngineEventRecorder>(data().engine);
    }
    void cleanup()
    {
        // The recorder goes first, while the engine it was built on still exists.
        m_events.reset();
        m_server.reset();
    }

    // A null stored name marks the rows in which the creation must be refused.
    void createPublicRoom_data()
    {
        QTest::addColumn<QString>("roomName");
        QTest::addColumn<QString>("storedName");

        QTest::newRow("plain") << "Team" << "Team";
        QTest::newRow("blanks around") << " \tTeam room \n" << "Team room";
        // An em space before and a no-break space after the name: trimming has to know Unicode
        // blanks and not just the ASCII ones.
        QTest::newRow("Unicode blanks around") << QStringLiteral("\u2003Team\u00a0") << "Team";
        QTest::newRow("blanks only") << " \t " << QString();
        QTest::newRow("empty") << "" << QString();
    }

    // A new public room is the requester's, under the trimmed name; a name
    // that trims to nothing creates nothing.
    void createPublicRoom()
    {
        QFETCH(QString, roomName);
        QFETCH(QString, storedName);

        ProcessorTestClient client = loggedIn(*m_server, Member);
        QVERIFY(client);
        ArgList args;
        // The request id comes first in the argument list, here written by hand; requestArgs()
        // puts the same 7 in front in the other tests.
        args.appendInt32(7);
        args.appendString(roomName);
        const qsizetype roomsBefore = data().engine->roomEngine()->allRooms().size();
        // Ids are drawn one after the other: this one and the next tell
        // whether the request drew one in between.
        const qint64 drawnBefore = data().engine->roomEngine()->nextRoomId();
        const auto answer = answerTo<CreatePublicRoomResponse>(client, *clientRequest<CreatePublicRoomRequest>(args));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        if (storedName.isEmpty()) {
            // Blanks alone count as empty, so " \t " and "" get the same error.
            QCOMPARE(answer->error(), ResponseError(QStringLiteral("Room name is empty.")));
            QCOMPARE(answer->createdRoomId(), -1);
            QCOMPARE(data().engine->roomEngine()->allRooms().size(), roomsBefore);
            // If the first draw gave 500, this one must give 501; 502 would mean that the refused
            // request had used up an id.
            QCOMPARE(data().engine->roomEngine()->nextRoomId(), drawnBefore + 1);
            return;
        }
        QCOMPARE(answer->error(), ResponseError());
        const Room room = data().engine->roomEngine()->findRoomByRoomId(answer->createdRoomId());
        QVERIFY(!room.isNull());
        QCOMPARE(room.roomType(), RoomType::Public);
        QCOMPARE(room.roomName(), storedName);
        // Comparing the serialized form covers all properties at once, including those this test
        // does not name.
        QCOMPARE(room.properties().toByteArray(), RoomProperties().toByteArray());
        const UserToRoomRelationSet members =
            data().engine->userToRoomRelationEngine()->userToRoomRelationsByRoomId(room.roomId());
        // The requester is the sole member; nobody else is added with the room.
        QCOMPARE(members.userIds().list(), QList<qint64>{Member});
        // The creator must come out as moderator and with no other flag set.
        QCOMPARE(flagsOf(members.relations().first().properties()), QStringLiteral("moderator"));
    }

    // A null flags column means that the two users have no room yet. Otherwise room 30 is set up
    // for them first, with these flags on the requester's side.
    void createPrivateRoom_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<qint64>("otherUser");
        QTest::addColumn<QString>("storedFlags");
        QTest::addColumn<QString>("error");

        // Only an administrator gets past the rule when the room exists, or
        // for a user who does not; the id -1 passes it for everybody.
        QTest::newRow("new room") << Moderator << Admin << QString() << QString();
        QTest::newRow("archived room comes back") << Admin << Member << "archived pinned muted" << QString();
        // The requester has not archived the room, so it counts as still in use, and asking for it
        // again is an error that leaves his flags alone.
        QTest::newRow("room not archived") << Admin << Member << "pinned muted"
                                           << "UserToRoomRelationState::Abandoned expected";
        QTest::newRow("unknown user") << Admin << qint64(99) << QString() << "Cannot create room in database.";
        QTest::newRow("user -1") << Moderator << qint64(-1) << QString() << "Cannot create room in database.";
    }

    void createPrivateRoom()
    {
        QFETCH(qint64, requester);
        QFETCH(qint64, otherUser);
        QFETCH(QString, storedFlags);
        QFETCH(QString, error);

        // Tests for null and not for empty: an empty but non-null string would still mean an
        // existing room, just one without flags.
        const bool isExisting = !storedFlags.isNull();
        if (isExisting) {
            data().addRoom(30, RoomType::Private);
            // A personal permission is stored along with the flags, so the check at the end can
            // tell a full reset from one that clears only the flags.
            setMembership(requester, 30,
                          propertiesOf(storedFlags, permissions_text::room(QStringLiteral("canSendNudge=D"))));
            data().addMember(otherUser, 30);
        }
        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        const auto request = clientRequest<CreatePrivateRoomRequest>(requestArgs({otherUser}));
        const auto answer = answerTo<CreatePrivateRoomResponse>(client, *request);
        QVERIFY(answer);
        if (!error.isEmpty()) {
            QCOMPARE(answer->error(), ResponseError(error));
            QCOMPARE(answer->createdRoomId(), -1);
            // A refused request must not have reset the membership on its way to the error.
            if (isExisting)
                QCOMPARE(flagsOf(membership(requester, 30).properties()), storedFlags);
            QCOMPARE(m_events->count(EngineEventType::UserToRoomRelationUpdated), 0);
            return;
        }
        QCOMPARE(answer->error(), ResponseError());
        // Looked up by the pair of users and not by the answered id, so the answer is checked
        // against an independent source.
        const Room room = data().engine->roomEngine()->findPrivateRoomByUserIds(requester, otherUser);
        QCOMPARE(answer->createdRoomId(), room.roomId());
        QCOMPARE(room.roomType(), RoomType::Private);
        // Holds in two ways: a room that existed must be reused under its id 30, and a new one
        // must not have that id.
        QCOMPARE(isExisting, room.roomId() == 30);
        // Both memberships as new: every flag off, every permission Inherited.
        for (qint64 userId : {requester, otherUser}) {
            // For the room that comes back, this shows "archived pinned muted" and the denied
            // nudge gone from the requester's side.
            const UserToRoomRelationProperties properties = membership(userId, room.roomId()).properties();
            QCOMPARE(properties.toByteArray(), UserToRoomRelationProperties().toByteArray());
        }
    }

    // Names pass unchanged here, blanks and all; an empty one is accepted too, unlike in
    // createPublicRoom().
    void renamePublicRoom_data()
    {
        QTest::addColumn<QString>("roomName");
        QTest::addColumn<bool>("isWritten");

        QTest::newRow("plain") << "Renamed" << true;
        QTest::newRow("blanks kept") << "  Renamed \t" << true;
        QTest::newRow("blanks only") << "   " << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("the name it has") << "room20" << false;
        // Differs from the present name by one blank, and as names are not trimmed here, that is
        // enough for a write.
        QTest::newRow("the name it has, blanks around") << " room20" << true;
    }

    // A new name is stored exactly as sent; everything else of the room stays.
    // The name it has writes nothing: the write would have every member sync
    // again, as often as it was sent.
    void renamePublicRoom()
    {
        QFETCH(QString, roomName);
        QFETCH(bool, isWritten);

        ProcessorTestClient client = loggedIn(*m_server, Moderator);
        QVERIFY(client);
        ArgList args = requestArgs({SharedRoom});
        args.appendString(roomName);
        // Read before the request is sent, as the reference for what must not change and for the
        // modification time.
        const Room before = data().engine->roomEngine()->findRoomByRoomId(SharedRoom);
        const auto answer = answerTo<RenamePublicRoomResponse>(client, *clientRequest<RenamePublicRoomRequest>(args));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        const Room after = data().engine->roomEngine()->findRoomByRoomId(SharedRoom);
        QCOMPARE(after.roomName(), roomName);
        QCOMPARE(after.roomType(), before.roomType());
        QCOMPARE(after.createdUtcMillis(), before.createdUtcMillis());
        QCOMPARE(after.properties().toByteArray(), before.properties().toByteArray());
        // Compares two truths: the time must have moved on when the name was written, and must not
        // have when it was not.
        QCOMPARE(after.lastModifiedUtcMillis() > before.lastModifiedUtcMillis(), isWritten);
        // Catches a needless write even where the stored name looks right either way.
        QCOMPARE(m_events->count(EngineEventType::RoomUpdated), isWritten ? 1 : 0);
    }

    // Covers both room types: the public room is deleted by its moderator, the private one by a
    // user without the moderator flag.
    void deleteRoom_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<qint64>("roomId");

        QTest::newRow("moderator, public room") << Moderator << SharedRoom;
        QTest::newRow("member, private room") << Member << PrivateRoom;
    }

    // The room goes with its messages and memberships, and no other room's;
    // the log names who deleted it.
    void deleteRoom()
    {
        QFETCH(qint64, requester);
        QFETCH(qint64, roomId);

        // Both rooms get a message, so that the one left alone can show that the deletion did not
        // reach beyond its room.
        addMessage(100, SharedRoom, 1000);
        addMessage(101, PrivateRoom, 1000);
        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        // Started after the login; the line is searched for among the captured ones, so others may
        // stand around it.
        LogCapture capture;
        const auto answer =
            answerTo<DeleteRoomResponse>(client, *clientRequest<DeleteRoomRequest>(requestArgs({roomId})));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        // For the first row this reads: Room Deleted, room ID: '20', user 'user10'. The quotes
        // around the whole text come from the way a QString is logged.
        QVERIFY(capture.lines().contains(
            QStringLiteral("debug \"Room Deleted, room ID: '%1', user 'user%2'\"").arg(roomId).arg(requester)));
        QVERIFY(data().engine->roomEngine()->findRoomByRoomId(roomId).isNull());
        QVERIFY(data().engine->userToRoomRelationEngine()->userToRoomRelationsByRoomId(roomId).isEmpty());
        QVERIFY(messageIdsIn(roomId).isEmpty());
        // The room that was not deleted: 22 when 20 goes, and 20 when 22 goes.
        const qint64 kept = roomId == SharedRoom ? PrivateRoom : SharedRoom;
        QCOMPARE(messageIdsIn(kept).size(), 1);
    }

    // The flags are written in the order flagsOf() produces, since they are compared as strings.
    // Rows with equal before and after are those that must write nothing.
    void ownRoomFlags_data()
    {
        QTest::addColumn<int>("requestType");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        const int archive = NetworkMessageType::SetRoomArchivedRequest;
        const int pin = NetworkMessageType::SetRoomPinnedRequest;
        const int mute = NetworkMessageType::SetRoomNotificationsMutedRequest;
        QTest::newRow("archiving unpins") << archive << true << "pinned muted" << "archived muted";
        // Either value of an archive request clears the pin, so un-archiving a room that was
        // merely pinned leaves it with no mark.
        QTest::newRow("un-archiving unpins") << archive << false << "pinned" << "";
        QTest::newRow("archiving again") << archive << true << "archived" << "archived";
        QTest::newRow("un-archiving") << archive << false << "archived muted" << "muted";
        QTest::newRow("un-archiving what is not") << archive << false << "muted" << "muted";
        QTest::newRow("pinning un-archives") << pin << true << "archived muted" << "pinned muted";
        // The counterpart for pin requests: turning the pin off also takes the room out of the
        // archive.
        QTest::newRow("unpinning un-archives") << pin << false << "archived" << "";
        QTest::newRow("pinning again") << pin << true << "pinned" << "pinned";
        QTest::newRow("unpinning what is not") << pin << false << "" << "";
        // Muting is independent of the other two marks and leaves both as they are.
        QTest::newRow("muting keeps archive") << mute << true << "archived" << "archived muted";
        QTest::newRow("unmuting keeps pin") << mute << false << "pinned muted" << "pinned";
        QTest::newRow("muting again") << mute << true << "muted" << "muted";
        QTest::newRow("unmuting what is not") << mute << false << "pinned" << "pinned";
    }

    // One mark of the requester's own membership changes, with archive and
    // pin excluding each other; the moderator flag and personal permissions
    // stay. A request that changes nothing writes nothing: its update would
    // have every user sharing a room with the requester sync again, as often
    // as he sent it.
    void ownRoomFlags()
    {
        QFETCH(int, requestType);
        QFETCH(bool, value);
        QFETCH(QString, before);
        QFETCH(QString, after);

        // Set to something other than the default, so that a lost permission would show in the
        // comparison below.
        const RoomPermissions personal = permissions_text::room(QStringLiteral("canShareScreen=D"));
        setMembership(Moderator, SharedRoom, propertiesOf(QStringLiteral("moderator ") + before, personal));
        // The other member starts with the same marks, so a change that hit the whole room instead
        // of one membership would be seen.
        setMembership(Member, SharedRoom, propertiesOf(before));
        ProcessorTestClient client = loggedIn(*m_server, Moderator);
        QVERIFY(client);
        ArgList args = requestArgs({SharedRoom});
        args.appendBool(value);
        // The base type holds whichever answer comes back. The expected class differs with each
        // request and is checked by answerTo() in its branch.
        std::shared_ptr<Response> answer;
        if (requestType == NetworkMessageType::SetRoomArchivedRequest)
            answer = answerTo<SetRoomArchivedResponse>(client, *clientRequest<SetRoomArchivedRequest>(args));
        else if (requestType == NetworkMessageType::SetRoomPinnedRequest)
            answer = answerTo<SetRoomPinnedResponse>(client, *clientRequest<SetRoomPinnedRequest>(args));
        else
            answer = answerTo<SetRoomNotificationsMutedResponse>(
                client, *clientRequest<SetRoomNotificationsMutedRequest>(args));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(answer->error(), ResponseError());
        const UserToRoomRelationProperties stored = membership(Moderator, SharedRoom).properties();
        // With nothing left, the joined text is "moderator " with a trailing blank, which
        // flagsOf() never produces; hence the trimming.
        QCOMPARE(flagsOf(stored), (QStringLiteral("moderator ") + after).trimmed());
        QCOMPARE(stored.personalRoomPermissions().toByteArray(), personal.toByteArray());
        QCOMPARE(flagsOf(membership(Member, SharedRoom).properties()), before);
        // "pinned" to "" is one update, although two marks are touched by the request; "muted" to
        // "muted" is none.
        QCOMPARE(m_events->count(EngineEventType::UserToRoomRelationUpdated), before == after ? 0 : 1);
    }

    // Both rows carry marks of the target's own, to show that they survive the change of the
    // moderator flag.
    void setPublicRoomModerator_data()
    {
        QTest::addColumn<qint64>("target");
        QTest::addColumn<bool>("isModerator");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        QTest::newRow("granted") << Member << true << "archived muted" << "moderator archived muted";
        QTest::newRow("revoked") << Member << false << "moderator pinned" << "pinned";
    }

    // The target's moderator flag alone changes; his own marks and personal
    // permissions stay.
    void setPublicRoomModerator()
    {
        QFETCH(qint64, target);
        QFETCH(bool, isModerator);
        QFETCH(QString, before);
        QFETCH(QString, after);

        const RoomPermissions personal = permissions_text::room(QStringLiteral("canSendNudge=G"));
        // Replaces the membership from init(), so the target starts with exactly these flags and
        // this permission.
        setMembership(target, SharedRoom, propertiesOf(before, personal));
        ProcessorTestClient client = loggedIn(*m_server, Moderator);
        QVERIFY(client);
        // The room comes before the user here, while the requests that add and remove a user take
        // the user first.
        ArgList args = requestArgs({SharedRoom, target});
        args.appendBool(isModerator);
        const auto answer =
            answerTo<SetPublicRoomModeratorResponse>(client, *clientRequest<SetPublicRoomModeratorRequest>(args));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        const UserToRoomRelationProperties stored = membership(target, SharedRoom).properties();
        QCOMPARE(flagsOf(stored), after);
        QCOMPARE(stored.personalRoomPermissions().toByteArray(), personal.toByteArray());
        // Granting or revoking for another user must not cost the requester his own moderator
        // flag.
        QCOMPARE(flagsOf(membership(Moderator, SharedRoom).properties()), QStringLiteral("moderator"));
    }

    // The outsider is in no room at first. Joining without a moderator is tried in a room marked
    // for it, and adding by a moderator in one that is not.
    void addUserToPublicRoom_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<bool>("isSelfJoinRoom");

        QTest::newRow("moderator adds a user") << Moderator << Outsider << false;
        QTest::newRow("user joins by himself") << Outsider << Outsider << true;
    }

    void addUserToPublicRoom()
    {
        QFETCH(qint64, requester);
        QFETCH(qint64, userId);
        QFETCH(bool, isSelfJoinRoom);

        // Room 20 is already there from init() and is stored again with the self-join setting of
        // the row. This comes before the login, so the request meets the final state.
        data().addRoom(SharedRoom, RoomType::Public, {}, isSelfJoinRoom);
        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        const auto answer = answerTo<AddUserToPublicRoomResponse>(
            client, *clientRequest<AddUserToPublicRoomRequest>(requestArgs({userId, SharedRoom})));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        const UserToRoomRelation added = membership(userId, SharedRoom);
        QVERIFY(!added.isNull());
        // A new member starts with no flags and with inherited permissions, even if he joined by
        // himself.
        QCOMPARE(added.properties().toByteArray(), UserToRoomRelationProperties().toByteArray());
        // One created membership and not two: the user is added once, and the existing members are
        // not written anew.
        QCOMPARE(m_events->count(EngineEventType::UserToRoomRelationCreated), 1);
    }

    // The same member goes in both rows; what differs is whether the moderator or he himself sends
    // the request.
    void removeUserFromPublicRoom_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<qint64>("userId");

        QTest::newRow("moderator removes a member") << Moderator << Member;
        QTest::newRow("member leaves") << Member << Member;
    }

    void removeUserFromPublicRoom()
    {
        QFETCH(qint64, requester);
        QFETCH(qint64, userId);

        // Stores room 20 again with the self-join setting off and the last setting on. The
        // memberships from init() stay in place, and the checks below depend on them.
        data().addRoom(SharedRoom, RoomType::Public, {}, false, true);
        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        const auto answer = answerTo<RemoveUserFromPublicRoomResponse>(
            client, *clientRequest<RemoveUserFromPublicRoomRequest>(requestArgs({userId, SharedRoom})));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        QVERIFY(membership(userId, SharedRoom).isNull());
        // Just the named user goes; the moderator stays, whether he sent the request or not.
        QVERIFY(!membership(Moderator, SharedRoom).isNull());
    }

    void roomsByRoomIds_data()
    {
        QTest::addColumn<QList<qint64>>("roomIds");
        QTest::addColumn<QList<qint64>>("rooms");
        QTest::addColumn<QStringList>("members");

        // Asked for as 22, 20 but expected as 20, 22: the answer is in ascending order and not in
        // that of the request. The pairs read user:room and are ordered by user first.
        QTest::newRow("own rooms") << QList<qint64>{PrivateRoom, SharedRoom} << QList<qint64>{SharedRoom, PrivateRoom}
                                   << QStringList{"10:20", "10:22", "11:20", "11:22"};
        // Room 21 exists but belongs to user 11 alone, so for user 10 it is left out just like the
        // unknown 99.
        QTest::newRow("others' and unknown left out") << QList<qint64>{SharedRoom, OtherRoom, 99}
                                                      << QList<qint64>{SharedRoom} << QStringList{"10:20", "11:20"};
        QTest::newRow("none asked") << QList<qint64>{} << QList<qint64>{} << QStringList{};
    }

    // Only the requester's rooms among those asked, each with every member.
    void roomsByRoomIds()
    {
        QFETCH(QList<qint64>, roomIds);
        QFETCH(QList<qint64>, rooms);
        QFETCH(QStringList, members);

        ProcessorTestClient client = loggedIn(*m_server, Moderator);
        QVERIFY(client);
        const auto answer =
            answerTo<RoomsByRoomIdsResponse>(client, RoomsByRoomIdsRequest(7, FlatSet<qint64>(roomIds)));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(answer->rooms().roomIds().list(), rooms);
        QStringList pairs;
        // The memberships are flattened to text in the order received, so a missing, doubled or
        // misplaced one fails the comparison.
        for (const UserToRoomRelation &relation : answer->userToRoomRelations().relations())
            pairs << QStringLiteral("%1:%2").arg(relation.userId()).arg(relation.roomId());
        QCOMPARE(pairs, members);
    }

    void clearChatHistory_data()
    {
        QTest::addColumn<qint64>("ageMillis");
        QTest::addColumn<bool>("isLastDay");
        QTest::addColumn<QList<qint64>>("kept");

        // Messages: 100 two days old with its reply 101 an hour old, 102
        // an hour old, 103 in another room two days old. The range of the
        // last day is sent only without an age; else 0 to 0 goes.
        QTest::newRow("older than a day") << qint64(86400000) << false << QList<qint64>{102};
        // Only 102 goes. The reply 101 is within the range too, but it stays with its parent 100,
        // which is two days old and outside the range.
        QTest::newRow("range of the last day") << qint64(-1) << true << QList<qint64>{100, 101};
        QTest::newRow("empty range") << qint64(-1) << false << QList<qint64>{100, 101, 102};
    }

    // The clearing takes the discussions of the messages cleared along, and
    // touches no other room.
    void clearChatHistory()
    {
        QFETCH(qint64, ageMillis);
        QFETCH(bool, isLastDay);
        QFETCH(QList<qint64>, kept);

        // Taken once, so that the ages of the messages and the limits of the range refer to the
        // same moment.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        constexpr qint64 Hour = 3600000;
        addMessage(100, SharedRoom, now - 2 * 86400000);
        // The last argument makes this a reply to 100, which is what ties its fate to that
        // message.
        addMessage(101, SharedRoom, now - Hour, 100);
        addMessage(102, SharedRoom, now - Hour);
        addMessage(103, PrivateRoom, now - 2 * 86400000);
        ProcessorTestClient client = loggedIn(*m_server, Moderator);
        QVERIFY(client);
        // An age of -1 means that none is given, and the two values appended next, the range from
        // and to, decide instead.
        ArgList args = requestArgs({SharedRoom, ageMillis});
        args.appendInt64(isLastDay ? now - 86400000 : 0);
        args.appendInt64(isLastDay ? now : 0);
        const auto answer = answerTo<ClearChatHistoryResponse>(client, *clientRequest<ClearChatHistoryRequest>(args));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        // All three messages kept means that nothing was to be cleared. An event that must not
        // come cannot be polled for, so the test waits a fixed time and then looks.
        if (kept.size() == 3) {
            QTest::qWait(300);
            QCOMPARE(m_events->count(EngineEventType::ChatHistoryCleared), 0);
        } else {
            // Polls, because the recorder need not have the event yet when the client has its
            // answer.
            QTRY_COMPARE(m_events->count(EngineEventType::ChatHistoryCleared), 1);
        }
        QCOMPARE(messageIdsIn(SharedRoom), kept);
        // As old as message 100, so clearing by age without regard to the room would have taken
        // it.
        QCOMPARE(messageIdsIn(PrivateRoom), QList<qint64>{103});
    }

    // The clearing is done in the turn of the answer, which thus waits for
    // its write: an answer made before it claimed a deletion that a crash,
    // or a failed write, could still undo.
    void clearingIsDoneBeforeTheAnswer()
    {
        addMessage(100, SharedRoom, 1000);
        // Filled in by the login; the handler needs the session of a real connection even though
        // the request does not travel over it.
        QByteArray sessionId;
        ProcessorTestClient client = loggedIn(*m_server, Moderator, &sessionId);
        QVERIFY(client);
        // Drops what the login itself recorded, so that the count below is about the clearing
        // alone.
        m_events->clear();
        // The age 0 is a real age, unlike -1: every message older than this moment goes, and the
        // empty range 0 to 0 plays no part.
        const auto request = clientRequest<ClearChatHistoryRequest>(requestArgs({SharedRoom, 0, 0, 0}));
        const auto answer = handlerAnswer(*m_server, *request, Moderator, sessionId);
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        // Checked at once and without polling, since the point is that the event and the deletion
        // are there together with the answer.
        QCOMPARE(m_events->count(EngineEventType::ChatHistoryCleared), 1);
        QCOMPARE(messageIdsIn(SharedRoom), QList<qint64>());
    }

    // Qt Test calls this before init(), when there is no server yet, so the rows are made of
    // requests and texts that need none.
    void refusalsOfTheHandler_data()
    {
        QTest::addColumn<RoomRequestsCase>("request");
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<QString>("error");

        // Room 21 has user 11 as its sole member, so the moderator of room 20 has no membership
        // there to mark.
        ArgList flag = requestArgs({OtherRoom});
        flag.appendBool(true);
        const QString notMember = EngineError::userToRoomRelationNotFound(Moderator, OtherRoom);
        QTest::newRow("archiving without membership")
            << RoomRequestsCase{clientRequest<SetRoomArchivedRequest>(flag)} << Moderator << notMember;
        QTest::newRow("pinning without membership")
            << RoomRequestsCase{clientRequest<SetRoomPinnedRequest>(flag)} << Moderator << notMember;
        QTest::newRow("muting without membership")
            << RoomRequestsCase{clientRequest<SetRoomNotificationsMutedRequest>(flag)} << Moderator << notMember;
        // The requester is a moderator in room 20, but the administrator he names is not in it, so
        // the error is about the target.
        ArgList moderator = requestArgs({SharedRoom, Admin});
        moderator.appendBool(true);
        QTest::newRow("moderator who is no member")
            << RoomRequestsCase{clientRequest<SetPublicRoomModeratorRequest>(moderator)} << Moderator
            << EngineError::userToRoomRelationNotFound(Admin, SharedRoom);
        QTest::newRow("removing a user who is no member")
            << RoomRequestsCase{clientRequest<RemoveUserFromPublicRoomRequest>(requestArgs({Admin, SharedRoom}))}
            << Moderator << "User already removed from room";
        // No room has the id 99, here and in the rows below that use it.
        ArgList rename = requestArgs({99});
        rename.appendString(QStringLiteral("Renamed"));
        QTest::newRow("renaming an unknown room")
            << RoomRequestsCase{clientRequest<RenamePublicRoomRequest>(rename)} << Moderator
            << EngineError::roomNotFoundByRoomId(99);
        QTest::newRow("deleting an unknown room")
            << RoomRequestsCase{clientRequest<DeleteRoomRequest>(requestArgs({99}))} << Moderator
            << EngineError::roomNotFoundByRoomId(99);
        // An age of 1000 is given, so the request is complete and the unknown room is the one
        // reason left to refuse it.
        QTest::newRow("clearing an unknown room")
            << RoomRequestsCase{clientRequest<ClearChatHistoryRequest>(requestArgs({99, 1000, 0, 0}))} << Admin
            << EngineError::roomNotFoundByRoomId(99);
        // Built with the default constructor instead of arguments, which leaves it without an age
        // and without a range.
        QTest::newRow("clearing without age or range")
            << RoomRequestsCase{std::make_shared<ClearChatHistoryRequest>()} << Admin << "No source of truth";
    }

    // What the handler answers by itself to a request the permission rule
    // would refuse first, as the web API may hand it over; nothing is written.
    void refusalsOfTheHandler()
    {
        QFETCH(RoomRequestsCase, request);
        QFETCH(qint64, requester);
        QFETCH(QString, error);

        QByteArray sessionId;
        ProcessorTestClient client = loggedIn(*m_server, requester, &sessionId);
        QVERIFY(client);
        // Clears the events of the login, because the last check expects the list to be entirely
        // empty.
        m_events->clear();
        // Goes to the handler without passing the connection, so the error is the handler's own
        // and not that of the permission rule.
        const auto answer = handlerAnswer(*m_server, *request.request, requester, sessionId);
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError(error));
        // Leaves time for an event that arrives late, so that an empty list is not just a matter
        // of looking too early.
        QTest::qWait(200);
        // Compares the kinds of all events and not the count of one, so any write that raises an
        // event would fail the row.
        QCOMPARE(m_events->kinds(), QList<int>());
    }
};

QTEST_GUILESS_MAIN(RoomRequestsTest)
#include "RoomRequestsTest.moc"
