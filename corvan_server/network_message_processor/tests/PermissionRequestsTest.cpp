/*
 * Checks, over a logged-in client's connection, that permission sets are read, replaced and left
 * alone as the engine requires. Each row starts from a new server and database built in init(),
 * stores a starting state straight through the fixture, logs a client in, clears the event
 * recorder and only then sends the request. The outcome is judged from three sides: the answer's
 * error, the state the engine now returns, and the engine events recorded since the clear. The
 * basic sets are server-wide and chosen by request type, while the specific and personal layers
 * belong to one room, user or membership. One row skips the connection and calls the handler
 * directly.
 */
#include "ProcessorTestRequests.h"

#include "EngineError.h"

#include "client_server_protocol/BasicGlobalPermissionsRequest.h"
#include "client_server_protocol/BasicGlobalPermissionsResponse.h"
#include "client_server_protocol/BasicPrivateRoomPermissionsRequest.h"
#include "client_server_protocol/BasicPrivateRoomPermissionsResponse.h"
#include "client_server_protocol/BasicPublicRoomPermissionsRequest.h"
#include "client_server_protocol/BasicPublicRoomPermissionsResponse.h"
#include "client_server_protocol/SetBasicGlobalPermissionsRequest.h"
#include "client_server_protocol/SetBasicPrivateRoomPermissionsRequest.h"
#include "client_server_protocol/SetBasicPublicRoomPermissionsRequest.h"
#include "client_server_protocol/SetPersonalGlobalPermissionsRequest.h"
#include "client_server_protocol/SetPersonalRoomPermissionsRequest.h"
#include "client_server_protocol/SetSpecificRoomPermissionsRequest.h"

#include <QTest>

using namespace client_server_protocol;
using namespace processor_test_requests;

// Permission layers read and written over real connections, on the engine
// over a fresh database. User 10 moderates public room 20, where 11 is a
// member with his own marks; 12 is an administrator, 13 in no room.
// Permission texts name the states that differ from Inherited
// (permissions_text).
class PermissionRequestsTest : public QObject, private RoomTestUsers
{
    Q_OBJECT

    static constexpr qint64 SharedRoom = 20;

    // Every field of 11's profile set, so that one lost or swapped shows.
    static UserProperties memberProperties(const GlobalPermissions &personal)
    {
        // The personal layer is the only part that varies, so the same call builds both the
        // profile stored before a request and the one expected after it. permissionLayers() can
        // then compare the whole profile in one check.
        return UserProperties(QStringLiteral("Dr"), QStringLiteral("First11"), QStringLiteral("Middle11"),
                              QStringLiteral("Last11"), QStringLiteral("Nick11"), QDate(1990, 5, 17),
                              QStringLiteral("Engineer"), QStringLiteral("Lab"), QStringLiteral("Builds"),
                              {QStringLiteral("+100")}, {QStringLiteral("u11@example.org")},
                              {QStringLiteral("https://example.org/u11")}, {QStringLiteral("Street 11")}, personal,
                              true, true);
    }

    // Exists only between init() and cleanup(), which Qt Test runs around each data row, so no row
    // sees what another wrote.
    std::unique_ptr<ProcessorTestServer> m_server;
    // Built on the engine that m_server holds. Being declared after m_server, it is also destroyed
    // before it when the test object itself goes away.
    std::unique_ptr<EngineEventRecorder> m_events;

    // Reaches into m_server, so it and properties() may only be called while a test runs, and a
    // reference from one row must not be kept for the next.
    PermissionsFixture &data() { return m_server->data; }
    ServerPropertyEngine *properties() { return data().engine->serverPropertyEngine(); }

    // The set of the type as the engine holds it, named as the test names it.
    QStringList storedBasicSet(int type)
    {
        // The type is the number of the get request, which the set tests use as well to name a
        // set. Any value other than the first two falls to the private room set, so a fourth kind
        // of set needs a case of its own in each of these four switches.
        switch (type) {
        case NetworkMessageType::BasicGlobalPermissionsRequest:
            return permissions_text::notGranted(properties()->basicGlobalPermissions());
        case NetworkMessageType::BasicPublicRoomPermissionsRequest:
            return permissions_text::notGranted(properties()->basicPublicRoomPermissions());
        default:
            return permissions_text::notGranted(properties()->basicPrivateRoomPermissions());
        }
    }

    void storeBasicSet(int type, const QString &text)
    {
        // Writes through the fixture and not through a client, so a starting state needs no login
        // or right. The write may be recorded as an event, which is why setBasicPermissions()
        // clears the recorder after it.
        switch (type) {
        case NetworkMessageType::BasicGlobalPermissionsRequest:
            data().setBasicGlobalPermissions(text);
            break;
        case NetworkMessageType::BasicPublicRoomPermissionsRequest:
            data().setBasicPublicRoomPermissions(text);
            break;
        default:
            data().setBasicPrivateRoomPermissions(text);
        }
    }

    // The get request of the set; its answer, named as the test names it.
    QStringList answeredBasicSet(ProcessorTestClient &client, int type)
    {
        using permissions_text::notGranted;
        // A missing answer leaves the pointer null, the case ends without returning, and the text
        // at the end of the method is the result.
        switch (type) {
        case NetworkMessageType::BasicGlobalPermissionsRequest:
            if (const auto answer = answerTo<BasicGlobalPermissionsResponse>(client, BasicGlobalPermissionsRequest(7)))
                return notGranted(answer->basicGlobalPermissions());
            break;
        case NetworkMessageType::BasicPublicRoomPermissionsRequest:
            if (const auto answer =
                    answerTo<BasicPublicRoomPermissionsResponse>(client, BasicPublicRoomPermissionsRequest(7)))
                return notGranted(answer->basicPublicRoomPermissions());
            break;
        default:
            if (const auto answer =
                    answerTo<BasicPrivateRoomPermissionsResponse>(client, BasicPrivateRoomPermissionsRequest(7)))
                return notGranted(answer->basicPrivateRoomPermissions());
        }
        // No row expects this entry, so a lost answer fails the comparison with a readable text.
        // An empty list would not do: it is the correct answer for a set that was never written.
        return {QStringLiteral("no answer")};
    }

    // The set request of the type with the set; its error.
    ResponseError setBasicSet(ProcessorTestClient &client, int type, const QString &text)
    {
        // The three responses are different types, but only error() is needed, so they are held
        // through their common base.
        std::shared_ptr<Response> answer;
        switch (type) {
        case NetworkMessageType::BasicGlobalPermissionsRequest:
            answer = answerTo<SetBasicGlobalPermissionsResponse>(
                client, SetBasicGlobalPermissionsRequest(7, permissions_text::global(text)));
            break;
        case NetworkMessageType::BasicPublicRoomPermissionsRequest:
            answer = answerTo<SetBasicPublicRoomPermissionsResponse>(
                client, SetBasicPublicRoomPermissionsRequest(7, permissions_text::room(text)));
            break;
        default:
            answer = answerTo<SetBasicPrivateRoomPermissionsResponse>(
                client, SetBasicPrivateRoomPermissionsRequest(7, permissions_text::room(text)));
        }
        // ResponseError() means success in these tests, so a missing answer has to become an error
        // with a text or it would pass as a successful write.
        return answer ? answer->error() : ResponseError(QStringLiteral("no answer"));
    }

private slots:
    void init()
    {
        // The server comes first because everything below is written into its data.
        m_server = std::make_unique<ProcessorTestServer>();
        RoomTestUsers::addTo(*m_server);
        data().addRoom(SharedRoom);
        data().addModerator(Moderator, SharedRoom);
        // Stored through the dao because the whole relation is given here: two of the four marks
        // are true and two false, and the personal layer is empty. permissionLayers() checks at
        // its end that exactly these marks are still there.
        data().storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(Member, SharedRoom, UserToRoomRelationProperties(false, true, false, true, {})));
        // Created after the fixtures, so the setup above is not recorded. Tests that count events
        // still clear it after their login, to be left with what the request alone caused.
        m_events = std::make_unique<EngineEventRecorder>(data().engine);
    }
    void cleanup()
    {
        // The recorder goes before the engine it was built on.
        m_events.reset();
        m_server.reset();
    }

    void basicPermissions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("answered");

        // Kept as int because the column is declared as int, and Qt Test requires the streamed
        // value to have exactly the column's type.
        const int global = NetworkMessageType::BasicGlobalPermissionsRequest;
        const int publicRoom = NetworkMessageType::BasicPublicRoomPermissionsRequest;
        const int privateRoom = NetworkMessageType::BasicPrivateRoomPermissionsRequest;
        // A null QString means that nothing is stored at all. It differs from an empty text, which
        // would be stored as a set that names no state.
        QTest::newRow("global, never written") << global << QString() << QStringList();
        // Of the two states stored, only the denied one is expected back: canChangePassword=G is
        // already Granted, and each permission not named is Inherited and read as Granted. That
        // leaves the single name canCreatePublicRoom.
        QTest::newRow("global, written") << global << "canCreatePublicRoom=D canChangePassword=G"
                                         << QStringList{"canCreatePublicRoom"};
        QTest::newRow("public room, never written") << publicRoom << QString() << QStringList();
        QTest::newRow("public room, written") << publicRoom << "canShareScreen=D" << QStringList{"canShareScreen"};
        QTest::newRow("private room, never written") << privateRoom << QString() << QStringList();
        QTest::newRow("private room, written") << privateRoom << "canSendNudge=D canShareScreen=G"
                                               << QStringList{"canSendNudge"};
    }

    // Every user reads the set as the engine reads it: all Granted before
    // it was ever written, and an Inherited state as Granted.
    void basicPermissions()
    {
        QFETCH(int, type);
        QFETCH(QString, stored);
        QFETCH(QStringList, answered);

        // isNull() and not isEmpty(), so that the rows for a set never written really leave the
        // database without one.
        if (!stored.isNull())
            storeBasicSet(type, stored);
        // An ordinary member asks, neither moderator nor administrator, which shows that reading
        // these sets needs no special right.
        ProcessorTestClient client = loggedIn(*m_server, Member);
        QVERIFY(client);
        QCOMPARE(answeredBasicSet(client, type), answered);
    }

    void setBasicPermissions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("written");

        const int global = NetworkMessageType::BasicGlobalPermissionsRequest;
        const int publicRoom = NetworkMessageType::BasicPublicRoomPermissionsRequest;
        const int privateRoom = NetworkMessageType::BasicPrivateRoomPermissionsRequest;
        // The old set denies canChangePassword and the new one does not name it, so the result
        // must list canCreatePublicRoom alone. If the sets were merged, both names would appear.
        QTest::newRow("global") << global << "canChangePassword=D" << "canCreatePublicRoom=D";
        QTest::newRow("global, unchanged") << global << "canChangePassword=D" << "canChangePassword=D";
        QTest::newRow("public room") << publicRoom << "" << "canShareScreen=D canSendNudge=G";
        // Both texts grant, so the list of permissions not granted is empty before and after. Only
        // the event count of 0 can show here that nothing was written.
        QTest::newRow("public room, unchanged") << publicRoom << "canSendNudge=G" << "canSendNudge=G";
        // An empty set is a valid one to send: it lifts the denial of canShareScreen and the
        // expected list becomes empty.
        QTest::newRow("private room") << privateRoom << "canShareScreen=D" << "";
        QTest::newRow("private room, unchanged") << privateRoom << "canShareScreen=D" << "canShareScreen=D";
    }

    // The whole set is replaced with the one sent; only a change is
    // announced, and the other two sets stay.
    void setBasicPermissions()
    {
        QFETCH(int, type);
        QFETCH(QString, before);
        QFETCH(QString, written);

        // Stored without a null check, unlike in basicPermissions(): here the set has always been
        // written before the request, even with an empty text.
        storeBasicSet(type, before);
        const int others[] = {NetworkMessageType::BasicGlobalPermissionsRequest,
                              NetworkMessageType::BasicPublicRoomPermissionsRequest,
                              NetworkMessageType::BasicPrivateRoomPermissionsRequest};
        // Holds one entry per element of others, in the same order. The set under test gets an
        // empty placeholder, so that the index i in the last loop fits both lists.
        QList<QStringList> otherSets;
        for (int other : others)
            otherSets << (other == type ? QStringList() : storedBasicSet(other));
        ProcessorTestClient client = loggedIn(*m_server, Admin);
        QVERIFY(client);
        // Drops the events of storeBasicSet() and of the login, which would otherwise be added to
        // the count below.
        m_events->clear();
        QCOMPARE(setBasicSet(client, type, written), ResponseError());
        // The engine hands out Inherited as Granted, so the expected set is built with Granted for
        // the permissions the text leaves out. Without that second argument they would count as
        // not granted and the lists would differ.
        const QStringList expected =
            type == NetworkMessageType::BasicGlobalPermissionsRequest
                ? permissions_text::notGranted(permissions_text::global(written, PermissionState::Granted))
                : permissions_text::notGranted(permissions_text::room(written, PermissionState::Granted));
        QCOMPARE(storedBasicSet(type), expected);
        // This compares the texts and not the sets. A row meant as unchanged must therefore repeat
        // the text exactly: the same states in another order would be expected to announce a
        // change.
        QCOMPARE(m_events->count(EngineEventType::ServerPropertyChanged), before == written ? 0 : 1);
        for (int i = 0; i < 3; ++i) {
            if (others[i] != type)
                QCOMPARE(storedBasicSet(others[i]), otherSets[i]);
        }
    }

    void layerSentAsStored_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("requester");

        // The enumerator is cast to match the int column. The requester goes with the layer: the
        // moderator for the room and the membership in it, the administrator for the global layer
        // of a user.
        QTest::newRow("specific") << int(NetworkMessageType::SetSpecificRoomPermissionsRequest) << Moderator;
        QTest::newRow("personal global") << int(NetworkMessageType::SetPersonalGlobalPermissionsRequest) << Admin;
        QTest::newRow("personal room") << int(NetworkMessageType::SetPersonalRoomPermissionsRequest) << Moderator;
    }

    // A layer sent as it is stored writes nothing: each write has every
    // member of the room, or everyone who shares a room with the user, sync
    // again, as often as it was sent.
    void layerSentAsStored()
    {
        QFETCH(int, type);
        QFETCH(qint64, requester);

        const QString roomSet = QStringLiteral("canSendNudge=D canShareScreen=G");
        const QString globalSet = QStringLiteral("canCreatePublicRoom=D");
        // Adds room 20 again although init() already did, this time with the specific layer that
        // the request will repeat.
        data().addRoom(SharedRoom, RoomType::Public, permissions_text::room(roomSet));
        // Replaces user 11 with one whose personal layer equals the set to be sent. Both times are
        // 1000, a value no real write would leave as the modification time, so the check at the
        // end notices any later write.
        data().storage->userDao()->insertOrReplaceUser(
            User(Member, QStringLiteral("user11"), User::calculatePasswordHash(QStringLiteral("secret")),
                 UserStatus::Active, false, memberProperties(permissions_text::global(globalSet)), 1000, 1000));
        // Repeats the marks from init() and adds the personal layer, so the membership too already
        // holds what is sent.
        data().storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(UserToRoomRelation(
            Member, SharedRoom, UserToRoomRelationProperties(false, true, false, true, permissions_text::room(roomSet))));
        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        // Everything stored above and the login lie before this point, so the recorder must stay
        // empty from here to the end.
        m_events->clear();
        // Sent three times, with request ids 7, 8 and 9: a write on a repetition would show in the
        // same final checks as one on the first request.
        for (qint32 requestId = 7; requestId < 10; ++requestId) {
            std::shared_ptr<Response> answer;
            // The request is built from raw arguments, which are read by position: the request id,
            // then the target, then the set as bytes. For a membership the target is two ids, the
            // user before the room. Both are qint64, so a swap would compile and address another
            // membership.
            ArgList args;
            args.appendInt32(requestId);
            if (type == NetworkMessageType::SetSpecificRoomPermissionsRequest) {
                args.appendInt64(SharedRoom);
                args.appendByteArray(permissions_text::room(roomSet).toByteArray());
                answer = answerTo<SetSpecificRoomPermissionsResponse>(
                    client, *clientRequest<SetSpecificRoomPermissionsRequest>(args));
            } else if (type == NetworkMessageType::SetPersonalGlobalPermissionsRequest) {
                args.appendInt64(Member);
                args.appendByteArray(permissions_text::global(globalSet).toByteArray());
                answer = answerTo<SetPersonalGlobalPermissionsResponse>(
                    client, *clientRequest<SetPersonalGlobalPermissionsRequest>(args));
            } else {
                args.appendInt64(Member);
                args.appendInt64(SharedRoom);
                args.appendByteArray(permissions_text::room(roomSet).toByteArray());
                answer = answerTo<SetPersonalRoomPermissionsResponse>(
                    client, *clientRequest<SetPersonalRoomPermissionsRequest>(args));
            }
            QVERIFY(answer);
            QCOMPARE(answer->error(), ResponseError());
        }
        // No event of any kind may appear, not only none of the kind that belongs to the layer.
        QCOMPARE(m_events->kinds(), QList<int>());
        // The unchanged time rules out a write that was made without an event.
        QCOMPARE(data().engine->roomEngine()->findRoomByRoomId(SharedRoom).lastModifiedUtcMillis(), 1000);
        QCOMPARE(data().engine->userEngine()->findUserByUserId(Member).lastModifiedUtcMillis(), 1000);
    }

    void permissionLayers_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("isChecked");

        const int specific = NetworkMessageType::SetSpecificRoomPermissionsRequest;
        const int personalGlobal = NetworkMessageType::SetPersonalGlobalPermissionsRequest;
        const int personalRoom = NetworkMessageType::SetPersonalRoomPermissionsRequest;
        // The 0 stands in a column this request does not use. In the same way the personal global
        // rows give 0 as the room, because only a membership is addressed by both ids.
        QTest::newRow("specific") << specific << Moderator << qint64(0) << SharedRoom << QString() << true;
        // The rule refuses an unknown room first; the web API's caller may
        // not, and then the handler answers.
        QTest::newRow("specific, unknown room, past the rule")
            << specific << Moderator << qint64(0) << qint64(99) << EngineError::roomNotFoundByRoomId(99) << false;
        QTest::newRow("personal global") << personalGlobal << Admin << Member << qint64(0) << QString() << true;
        QTest::newRow("personal global, unknown user")
            << personalGlobal << Admin << qint64(99) << qint64(0) << EngineError::userNotFoundByUserId(99) << true;
        QTest::newRow("personal room") << personalRoom << Moderator << Member << SharedRoom << QString() << true;
        // Both the user and the room are named in the expected error, since what is missing is the
        // relation between them.
        QTest::newRow("personal room, no member")
            << personalRoom << Moderator << Outsider << SharedRoom
            << EngineError::userToRoomRelationNotFound(Outsider, SharedRoom) << true;
    }

    // The layer of the room, user or membership becomes the set sent,
    // everything else of it stays, and the write is announced; what is not
    // found is the error and nothing is written.
    void permissionLayers()
    {
        QFETCH(int, type);
        QFETCH(qint64, requester);
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        QFETCH(QString, error);
        QFETCH(bool, isChecked);

        const QString sent = QStringLiteral("canSendNudge=D canShareScreen=G");
        // The room starts with a layer that differs from the set sent, so a replacement is
        // visible. The two flags are the rights of users to add and remove themselves, which must
        // survive the write.
        data().addRoom(SharedRoom, RoomType::Public, permissions_text::room(QStringLiteral("canCreateIssues=D")), true,
                       true);
        data().storage->userDao()->insertOrReplaceUser(
            User(Member, QStringLiteral("user11"), User::calculatePasswordHash(QStringLiteral("secret")),
                 UserStatus::Active, false, memberProperties({}), 1000, 1000));
        // Filled by the login. Only the direct handler call needs it, because there no connection
        // tells whose session the request belongs to.
        QByteArray sessionId;
        ProcessorTestClient client = loggedIn(*m_server, requester, &sessionId);
        QVERIFY(client);
        m_events->clear();
        std::shared_ptr<Response> answer;
        ArgList args;
        args.appendInt32(7);
        // The event of the first branch. The other two replace it with their own before sending.
        EngineEventType written = EngineEventType::RoomUpdated;
        if (type == NetworkMessageType::SetSpecificRoomPermissionsRequest) {
            args.appendInt64(roomId);
            args.appendByteArray(permissions_text::room(sent).toByteArray());
            const auto request = clientRequest<SetSpecificRoomPermissionsRequest>(args);
            // An unchecked row hands the request straight to the handler, with the requester and
            // session passed by hand. Over the connection the rule would answer first and the
            // handler's own check of the room would never run.
            if (isChecked)
                answer = answerTo<SetSpecificRoomPermissionsResponse>(client, *request);
            else
                answer = handlerAnswer(*m_server, *request, requester, sessionId);
        } else if (type == NetworkMessageType::SetPersonalGlobalPermissionsRequest) {
            written = EngineEventType::UserUpdated;
            args.appendInt64(userId);
            // This exact text is used again in the profile check below, so the two must be changed
            // together.
            args.appendByteArray(permissions_text::global(QStringLiteral("canCreatePublicRoom=D")).toByteArray());
            answer = answerTo<SetPersonalGlobalPermissionsResponse>(
                client, *clientRequest<SetPersonalGlobalPermissionsRequest>(args));
        } else {
            written = EngineEventType::UserToRoomRelationUpdated;
            args.appendInt64(userId);
            args.appendInt64(roomId);
            args.appendByteArray(permissions_text::room(sent).toByteArray());
            answer = answerTo<SetPersonalRoomPermissionsResponse>(
                client, *clientRequest<SetPersonalRoomPermissionsRequest>(args));
        }
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        // Rows with an error end here. The empty event list stands for nothing having been
        // written, and the checks below assume a successful write.
        if (!error.isEmpty()) {
            QCOMPARE(answer->error(), ResponseError(error));
            QCOMPARE(m_events->kinds(), QList<int>());
            return;
        }
        QCOMPARE(answer->error(), ResponseError());
        // Counts only the kind of event that belongs to the written layer.
        QCOMPARE(m_events->count(written), 1);

        // From here all three layers are checked whatever the request was. The addressed one must
        // hold the set sent, and the other two must be as they were stored, which catches a write
        // to the wrong layer.
        const Room room = data().engine->roomEngine()->findRoomByRoomId(SharedRoom);
        const bool isSpecific = type == NetworkMessageType::SetSpecificRoomPermissionsRequest;
        QCOMPARE(permissions_text::notGranted(room.properties().specificRoomPermissions()),
                 permissions_text::notGranted(
                     permissions_text::room(isSpecific ? sent : QStringLiteral("canCreateIssues=D"))));
        QVERIFY(room.properties().canUserSelfAddToThisRoom() && room.properties().canUserSelfRemoveFromThisRoom());
        // Compares two booleans, so it works in both directions: the time must have moved past
        // 1000 if the room was written and must not have moved if it was not.
        QCOMPARE(room.lastModifiedUtcMillis() > 1000, isSpecific);

        const User user = data().engine->userEngine()->findUserByUserId(Member);
        const bool isPersonalGlobal = type == NetworkMessageType::SetPersonalGlobalPermissionsRequest;
        // Compares the complete profile, so a handler that rebuilt the user and dropped a field
        // such as the birthday or a phone number would fail here.
        QCOMPARE(user.properties(),
                 memberProperties(isPersonalGlobal ? permissions_text::global(QStringLiteral("canCreatePublicRoom=D"))
                                                   : GlobalPermissions()));
        QCOMPARE(user.userName(), QStringLiteral("user11"));
        // Comparing hashes works because the same password gives the same hash. The check shows
        // that a write of permissions keeps the login intact.
        QCOMPARE(user.passwordHash(), User::calculatePasswordHash(QStringLiteral("secret")));
        QCOMPARE(user.createdUtcMillis(), 1000);
        QCOMPARE(user.lastModifiedUtcMillis() > 1000, isPersonalGlobal);

        const UserToRoomRelationProperties member = data()
                                                        .engine->userToRoomRelationEngine()
                                                        ->findUserToRoomRelationByUserIdAndRoomId(Member, SharedRoom)
                                                        .properties();
        const bool isPersonalRoom = type == NetworkMessageType::SetPersonalRoomPermissionsRequest;
        // Unless the membership was the target, its personal layer must still be the empty one
        // from init().
        QCOMPARE(permissions_text::notGranted(member.personalRoomPermissions()),
                 permissions_text::notGranted(permissions_text::room(isPersonalRoom ? sent : QString())));
        // The same mix of marks that init() stored. The two that are false matter too: a member
        // must not become moderator through a change of his permissions.
        QVERIFY(!member.isModerator() && member.isArchived() && !member.isPinned() && member.isNotificationsMuted());
    }
};

// Runs the tests on a QCoreApplication, which supplies the event loop for the connections without
// needing a display. The moc include below is required because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(PermissionRequestsTest)
#include "PermissionRequestsTest.moc"
