/*
 * Sends the requests that switch a public room's self-service flags, clone a room or add a user to
 * several rooms, and checks what they leave behind. A request takes one of two paths: through
 * answerTo over a logged-in client, where the permission rule applies, or through handlerAnswer
 * straight to the handler, for cases the rule would refuse first. The answer is then compared,
 * together with the rooms and memberships read back through the engine and the events that
 * m_events has recorded. init builds the server, rooms and recorder anew for each data row, so
 * rows don't see each other's changes.
 */
#include "ProcessorTestRequests.h"

#include "EngineError.h"
#include "LogCapture.h"

#include "client_server_protocol/AddUserToPublicRoomsRequest.h"
#include "client_server_protocol/AddUserToPublicRoomsResponse.h"
#include "client_server_protocol/ClonePublicRoomRequest.h"
#include "client_server_protocol/ClonePublicRoomResponse.h"
#include "client_server_protocol/SetAutoAddNewUsersToRoomRequest.h"
#include "client_server_protocol/SetCanUsersSelfAddToRoomRequest.h"
#include "client_server_protocol/SetCanUsersSelfRemoveFromRoomRequest.h"

#include <QTest>

using namespace client_server_protocol;
using namespace processor_test_requests;

// Public room administration over real connections, on the engine over a
// fresh database. Users 10, 11 and 13 are ordinary, 12 an administrator;
// public room 20 ("room20") has 10 as its moderator and 11 as an ordinary
// member with his own marks and permissions; public room 21 has 10 alone as
// its moderator; 12 and 13 are in no room.
class PublicRoomAdministrationRequestsTest : public QObject, private RoomTestUsers
{
    Q_OBJECT

    static constexpr qint64 SharedRoom = 20;
    // Its id is above SharedRoom's, which lets addUserToPublicRooms name the rooms in descending
    // order and expect them back in ascending order.
    static constexpr qint64 SecondRoom = 21;

    // Declared before m_events on purpose: members are destroyed in reverse order, so the recorder
    // is gone before the engine it is connected to, even without cleanup.
    std::unique_ptr<ProcessorTestServer> m_server;
    std::unique_ptr<EngineEventRecorder> m_events;

    PermissionsFixture &data() { return m_server->data; }

    // Differs from roomPermissions, so a clone that mixed up a member's personal permissions with
    // those of the room would fail the byte comparison.
    static RoomPermissions memberPermissions() { return permissions_text::room(QStringLiteral("canShareScreen=D")); }
    static RoomPermissions roomPermissions() { return permissions_text::room(QStringLiteral("canSendNudge=D")); }

    // "autoAdd selfAdd selfRemove", the flags that are on.
    static QString flagsOf(const RoomProperties &p)
    {
        // The flags are added in a fixed order, since the result is compared as text: a row has to
        // spell "autoAdd selfRemove", not "selfRemove autoAdd". No flag at all gives the empty
        // string.
        QStringList flags;
        if (p.autoAddNewUsersToThisRoom())
            flags << QStringLiteral("autoAdd");
        if (p.canUserSelfAddToThisRoom())
            flags << QStringLiteral("selfAdd");
        if (p.canUserSelfRemoveFromThisRoom())
            flags << QStringLiteral("selfRemove");
        return flags.join(QLatin1Char(' '));
    }

    // The reverse of flagsOf, though the order of the words doesn't matter here. An empty text
    // leaves an empty list, so all three flags are off.
    void setRoomFlags(const QString &flags)
    {
        const QStringList names = flags.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Replaces the whole row straight in storage, not through the engine. roomSelfServiceFlags
        // calls this while the recorder is already running and still expects no RoomUpdated for an
        // unchanged value. Both times are set to 1000, the baseline its time checks rely on.
        data().storage->roomDao()->insertOrReplaceRoom(
            Room(SharedRoom, RoomType::Public, QStringLiteral("room20"),
                 RoomProperties(roomPermissions(), names.contains(QStringLiteral("autoAdd")),
                                names.contains(QStringLiteral("selfAdd")),
                                names.contains(QStringLiteral("selfRemove"))),
                 1000, 1000));
    }

    Room room(qint64 roomId) { return data().engine->roomEngine()->findRoomByRoomId(roomId); }

    UserToRoomRelationSet membersOf(qint64 roomId)
    {
        return data().engine->userToRoomRelationEngine()->userToRoomRelationsByRoomId(roomId);
    }

private slots:
    // Qt Test runs this before each data row, not once per test function. The users and rooms are
    // stored before the memberships that refer to them.
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        RoomTestUsers::addTo(*m_server);
        setRoomFlags(QStringLiteral("selfRemove"));
        data().addModerator(Moderator, SharedRoom);
        // The two flags that are true here are the "archived muted" of user 11 in the rows of
        // clonePublicRoom; changing one means changing those rows too.
        data().storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(UserToRoomRelation(
            Member, SharedRoom, UserToRoomRelationProperties(false, true, false, true, memberPermissions())));
        data().addRoom(SecondRoom);
        data().addModerator(Moderator, SecondRoom);
        // Created last, so that nothing the setup does is counted by the tests.
        m_events = std::make_unique<EngineEventRecorder>(data().engine);
    }
    // Runs after a failed row as well: a failing QVERIFY or QCOMPARE only returns from the test
    // function, so teardown can't be left to the end of the tests.
    void cleanup()
    {
        // The recorder's destructor disconnects from the engine, which must still exist then; the
        // server takes its data with it.
        m_events.reset();
        m_server.reset();
    }

    void roomSelfServiceFlags_data()
    {
        QTest::addColumn<int>("requestType");
        QTest::addColumn<bool>("value");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        // Held as int because a row's value must have exactly the type its column was declared
        // with.
        const int autoAdd = NetworkMessageType::SetAutoAddNewUsersToRoomRequest;
        const int selfAdd = NetworkMessageType::SetCanUsersSelfAddToRoomRequest;
        const int selfRemove = NetworkMessageType::SetCanUsersSelfRemoveFromRoomRequest;
        // Qt Test stores plain literals as QString, which matches the last two columns. In most
        // rows another flag is on as well, to show that it survives the change.
        QTest::newRow("auto-add on") << autoAdd << true << "selfRemove" << "autoAdd selfRemove";
        QTest::newRow("auto-add off") << autoAdd << false << "autoAdd selfAdd" << "selfAdd";
        QTest::newRow("auto-add already on") << autoAdd << true << "autoAdd" << "autoAdd";
        QTest::newRow("self-add on") << selfAdd << true << "autoAdd selfRemove" << "autoAdd selfAdd selfRemove";
        QTest::newRow("self-add already off") << selfAdd << false << "selfRemove" << "selfRemove";
        QTest::newRow("self-remove off") << selfRemove << false << "selfAdd selfRemove" << "selfAdd";
        QTest::newRow("self-remove on") << selfRemove << true << "" << "selfRemove";
        QTest::newRow("self-remove already on") << selfRemove << true << "selfRemove" << "selfRemove";
    }

    // One flag of the room changes, the rest of the room stays; a value it
    // has already writes and announces nothing.
    void roomSelfServiceFlags()
    {
        QFETCH(int, requestType);
        QFETCH(bool, value);
        QFETCH(QString, before);
        QFETCH(QString, after);

        // Overwrites the flags init stored, before the client logs in.
        setRoomFlags(before);
        ProcessorTestClient client = loggedIn(*m_server, Moderator);
        QVERIFY(client);
        // The arguments are read in the order written: request id 7, room 20, then the new value.
        ArgList args = requestArgs({SharedRoom});
        args.appendBool(value);
        std::shared_ptr<Response> answer;
        // Each request has an answer class of its own, and answerTo waits for exactly that class.
        // The checks below need only the id and the error, so the base class is enough to hold it.
        if (requestType == NetworkMessageType::SetAutoAddNewUsersToRoomRequest)
            answer = answerTo<SetAutoAddNewUsersToRoomResponse>(
                client, *clientRequest<SetAutoAddNewUsersToRoomRequest>(args));
        else if (requestType == NetworkMessageType::SetCanUsersSelfAddToRoomRequest)
            answer = answerTo<SetCanUsersSelfAddToRoomResponse>(
                client, *clientRequest<SetCanUsersSelfAddToRoomRequest>(args));
        else
            answer = answerTo<SetCanUsersSelfRemoveFromRoomResponse>(
                client, *clientRequest<SetCanUsersSelfRemoveFromRoomRequest>(args));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 7);
        QCOMPARE(answer->error(), ResponseError());
        const Room stored = room(SharedRoom);
        QCOMPARE(flagsOf(stored.properties()), after);
        // The room is stored as a whole, so permissions, name, type and creation time are checked
        // to show that changing one flag didn't reset them.
        QCOMPARE(stored.properties().specificRoomPermissions().toByteArray(), roomPermissions().toByteArray());
        QCOMPARE(stored.roomName(), QStringLiteral("room20"));
        QCOMPARE(stored.roomType(), RoomType::Public);
        QCOMPARE(stored.createdUtcMillis(), 1000);
        // For "auto-add on", "selfRemove" becomes "autoAdd selfRemove": the modification time must
        // move past 1000 and one RoomUpdated must come. For "auto-add already on" both texts are
        // "autoAdd", so the time stays 1000 and the count 0.
        const bool isChanged = before != after;
        QCOMPARE(stored.lastModifiedUtcMillis() > 1000, isChanged);
        QCOMPARE(m_events->count(EngineEventType::RoomUpdated), isChanged ? 1 : 0);
    }

    void clonePublicRoom_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("members");

        // Each entry is a user id followed by his marks, in the order clonePublicRoom assembles
        // them. User 10 already moderates the source, so his cloning adds no mark; when user 11
        // clones, "moderator" joins the marks he had.
        QTest::newRow("by its moderator") << Moderator << "Copy" << QStringList{"10 moderator", "11 archived muted"};
        // The blanks are expected back unchanged, so trimming the name would fail this row.
        QTest::newRow("by a member, name with blanks")
            << Member << "  Copy \t" << QStringList{"10 moderator", "11 moderator archived muted"};
        QTest::newRow("empty name") << Member << "" << QStringList{"10 moderator", "11 moderator archived muted"};
    }

    // A new public room under the name as sent, with default settings and
    // every member of the source with his own marks and permissions; the
    // requester moderates it.
    void clonePublicRoom()
    {
        QFETCH(qint64, requester);
        QFETCH(QString, name);
        QFETCH(QStringList, members);

        // Gives the source a message; without it the last check, that the clone has none, would
        // pass even if messages were copied.
        data().addTextMessage(100, Moderator, SharedRoom);
        ProcessorTestClient client = loggedIn(*m_server, requester);
        QVERIFY(client);
        ArgList args = requestArgs({SharedRoom});
        args.appendString(name);
        const auto answer = answerTo<ClonePublicRoomResponse>(client, *clientRequest<ClonePublicRoomRequest>(args));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        const Room clone = room(answer->createdRoomId());
        QVERIFY(!clone.isNull());
        QVERIFY(clone.roomId() != SharedRoom);
        QCOMPARE(clone.roomType(), RoomType::Public);
        QCOMPARE(clone.roomName(), name);
        // The source has permissions of its own and selfRemove switched on, so equality with the
        // defaults shows that neither was carried over.
        QCOMPARE(clone.properties().toByteArray(), RoomProperties().toByteArray());
        // Compared as an ordered list, so the relations have to come by ascending user id, as the
        // rows list them.
        QStringList stored;
        const UserToRoomRelationSet cloneMembers = membersOf(clone.roomId());
        for (const UserToRoomRelation &relation : cloneMembers.relations()) {
            const UserToRoomRelationProperties &p = relation.properties();
            QStringList item{QString::number(relation.userId())};
            if (p.isModerator())
                item << QStringLiteral("moderator");
            if (p.isArchived())
                item << QStringLiteral("archived");
            // No row expects this mark, so a clone that pins the room for someone fails.
            if (p.isPinned())
                item << QStringLiteral("pinned");
            if (p.isNotificationsMuted())
                item << QStringLiteral("muted");
            stored << item.join(QLatin1Char(' '));
            // Only user 11 was given personal permissions in init; user 10 is expected to have the
            // defaults.
            const RoomPermissions expected = relation.userId() == Member ? memberPermissions() : RoomPermissions();
            QCOMPARE(p.personalRoomPermissions().toByteArray(), expected.toByteArray());
        }
        QCOMPARE(stored, members);
        QVERIFY(data().engine->textMessageEngine()->findLastTextMessageByRoomId(clone.roomId()).isNull());
    }

    // The engine creates no room without members: cloning a room that has
    // none answers so instead of naming a room that does not exist. The
    // rule refuses a requester who is no member of the source first; the
    // web API's caller may not.
    void cloneThatIsNotCreated()
    {
        // Room 30 gets no memberships, which is what makes the clone fail.
        data().addRoom(30);
        QByteArray sessionId;
        // Nothing more is sent over this client; the login is there for the session id that
        // handlerAnswer passes to the handler.
        ProcessorTestClient client = loggedIn(*m_server, Moderator, &sessionId);
        QVERIFY(client);
        const qsizetype roomsBefore = data().engine->roomEngine()->allRooms().size();
        ArgList args = requestArgs({30});
        args.appendString(QStringLiteral("Copy"));
        const auto request = clientRequest<ClonePublicRoomRequest>(args);
        const auto answer = handlerAnswer(*m_server, *request, Moderator, sessionId);
        // A cast of null gives null, so the check below covers both a missing answer and one of
        // another class. The pointer is valid only as long as answer holds the response.
        const auto *clone = dynamic_cast<const ClonePublicRoomResponse *>(answer.get());
        QVERIFY(clone);
        QCOMPARE(clone->error(), ResponseError(QStringLiteral("Cannot create room in database.")));
        QCOMPARE(clone->createdRoomId(), -1);
        // The failed attempt must not leave a room behind either.
        QCOMPARE(data().engine->roomEngine()->allRooms().size(), roomsBefore);
    }

    void addUserToPublicRooms_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<QList<qint64>>("roomIds");
        QTest::addColumn<bool>("isChecked");
        QTest::addColumn<QList<qint64>>("joined");

        // Asked for as 21, 20 and expected as 20, 21: the answer doesn't keep the order of the
        // request.
        QTest::newRow("two rooms") << Outsider << QList<qint64>{SecondRoom, SharedRoom} << true
                                   << QList<qint64>{SharedRoom, SecondRoom};
        // The repeated id must give one entry in the answer and one creation event, not two.
        QTest::newRow("a room twice") << Outsider << QList<qint64>{SecondRoom, SecondRoom} << true
                                      << QList<qint64>{SecondRoom};
        // Past the rule, which refuses a member: only the room he joins.
        QTest::newRow("member of one already") << Member << QList<qint64>{SharedRoom, SecondRoom} << false
                                               << QList<qint64>{SecondRoom};
    }

    // The answer lists the rooms the user joined by this request, each
    // once; every membership is an ordinary one.
    void addUserToPublicRooms()
    {
        QFETCH(qint64, userId);
        QFETCH(QList<qint64>, roomIds);
        QFETCH(bool, isChecked);
        QFETCH(QList<qint64>, joined);

        QByteArray sessionId;
        ProcessorTestClient client = loggedIn(*m_server, Moderator, &sessionId);
        QVERIFY(client);
        ArgList args = requestArgs({userId});
        args.appendInt64List(roomIds);
        const auto request = clientRequest<AddUserToPublicRoomsRequest>(args);
        std::shared_ptr<AddUserToPublicRoomsResponse> answer;
        // Rows with isChecked go over the connection and so through the permission rule; the
        // others reach the handler directly.
        if (isChecked)
            answer = answerTo<AddUserToPublicRoomsResponse>(client, *request);
        else
            answer.reset(dynamic_cast<AddUserToPublicRoomsResponse *>(
                handlerAnswer(*m_server, *request, Moderator, sessionId).release()));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        QCOMPARE(answer->userAddedToRoomIds(), joined);
        for (qint64 roomId : joined) {
            const UserToRoomRelation added =
                data().engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
            // Default properties mean that the user didn't become a moderator and that no marks or
            // personal permissions were set.
            QCOMPARE(added.properties().toByteArray(), UserToRoomRelationProperties().toByteArray());
        }
        // Counts from the end of init, so the memberships made there are left out. In "member of
        // one already" rooms 20 and 21 are asked for but only 21 is new, so one event is expected.
        QCOMPARE(m_events->count(EngineEventType::UserToRoomRelationCreated), joined.size());
    }

    // An unknown room is the error, logged by the flag handlers; the rule
    // refuses such a request first, the web API's caller may not.
    void unknownRoom_data()
    {
        QTest::addColumn<int>("requestType");
        QTest::addColumn<bool>("isLogged");

        // The casts give the value the exact type of the int column.
        QTest::newRow("auto-add") << int(NetworkMessageType::SetAutoAddNewUsersToRoomRequest) << true;
        QTest::newRow("self-add") << int(NetworkMessageType::SetCanUsersSelfAddToRoomRequest) << true;
        QTest::newRow("self-remove") << int(NetworkMessageType::SetCanUsersSelfRemoveFromRoomRequest) << true;
        QTest::newRow("clone") << int(NetworkMessageType::ClonePublicRoomRequest) << false;
    }

    void unknownRoom()
    {
        QFETCH(int, requestType);
        QFETCH(bool, isLogged);

        QByteArray sessionId;
        ProcessorTestClient client = loggedIn(*m_server, Moderator, &sessionId);
        QVERIFY(client);
        // init creates rooms 20 and 21 only, so 99 is unknown.
        ArgList args = requestArgs({99});
        std::shared_ptr<Request> request;
        // The requests share the id and the room but differ in the last argument: a flag for the
        // first three, a name for the clone. It must be appended before decoding, as clientRequest
        // stops the program on arguments that don't decode.
        switch (requestType) {
        case NetworkMessageType::SetAutoAddNewUsersToRoomRequest:
            args.appendBool(true);
            request = clientRequest<SetAutoAddNewUsersToRoomRequest>(args);
            break;
        case NetworkMessageType::SetCanUsersSelfAddToRoomRequest:
            args.appendBool(true);
            request = clientRequest<SetCanUsersSelfAddToRoomRequest>(args);
            break;
        case NetworkMessageType::SetCanUsersSelfRemoveFromRoomRequest:
            args.appendBool(false);
            request = clientRequest<SetCanUsersSelfRemoveFromRoomRequest>(args);
            break;
        default:
            args.appendString(QStringLiteral("Copy"));
            request = clientRequest<ClonePublicRoomRequest>(args);
        }
        // The event list is compared as a whole at the end, so anything recorded during the login
        // has to be dropped first.
        m_events->clear();
        // Set up after the login and just before the handler runs, to keep the captured lines to
        // this request.
        LogCapture capture;
        const auto answer = handlerAnswer(*m_server, *request, Moderator, sessionId);
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError(EngineError::roomNotFoundByRoomId(99)));
        // Checked both ways: the flag requests must log the error as critical, and the clone must
        // not.
        QCOMPARE(capture.lines().contains(QStringLiteral("critical ") + EngineError::roomNotFoundByRoomId(99)),
                 isLogged);
        // The cast is null for the answers of the flag requests, so this applies to the clone row
        // alone.
        if (const auto *clone = dynamic_cast<const ClonePublicRoomResponse *>(answer.get()))
            QCOMPARE(clone->createdRoomId(), -1);
        QCOMPARE(m_events->kinds(), QList<int>());
    }
};

// Runs on a QCoreApplication, which provides the event loop the sockets and waits need without
// requiring a display.
QTEST_GUILESS_MAIN(PublicRoomAdministrationRequestsTest)
#include "PublicRoomAdministrationRequestsTest.moc"
