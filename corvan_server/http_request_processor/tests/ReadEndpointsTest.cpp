/*
 * Starts a test HTTP server, fills its storage through a fixture, sends GET requests with curl and
 * compares the JSON answers with what the caller may see. Qt Test runs init() and cleanup() around
 * each test and each data row, so the server and its data are new every time and rooms or sessions
 * never carry over. A test first stores rooms, members and messages, then logs a caller in, and
 * most requests then go through get(), which checks the status and parses the body. The last test
 * needs no request: it turns a response object into JSON directly, through a probe class that
 * opens up the handler's conversion.
 */
#include "HttpApiTestServer.h"

#include "JsonPageBudget.h"
#include "RequestHandler.h"
#include "TestApplication.h"
#include "handlers/GetServerHealthJsonRequestHandler.h"

#include "client_server_protocol/ServerHealthRequest.h"

#include <QJsonArray>
#include <QTest>

using namespace client_server_protocol;

namespace {

// The health endpoint's form of a response, without a connection.
class ServerHealthFormProbe : public http_request_processor_impl::GetServerHealthJsonRequestHandler
{
public:
    using GetServerHealthJsonRequestHandler::toJsonOf;
};

// Keeps the array's order, so a comparison with the result checks sorting as well as content. An
// item without the key counts as "0", which shows up as a difference instead of being dropped.
QStringList idsOf(const QJsonArray &array, const char *key)
{
    QStringList ids;
    for (const QJsonValue &value : array)
        ids.append(QString::number(value.toObject().value(QLatin1String(key)).toInteger()));
    return ids;
}

} // namespace

// Status, rooms, users, room permissions and server health over curl.
class ReadEndpointsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<HttpApiTestServer> m_server;

    // Fails the test when the status differs from the expected one, yet still returns the parsed
    // body, so the caller's own comparisons run as well.
    QJsonObject get(const QString &path, const QString &authorization, int status = 200)
    {
        const CurlAnswer answer = m_server->request(QStringLiteral("GET"), path, authorization);
        // QCOMPARE leaves its function with a plain return when it fails, which would not compile
        // in a function that returns a QJsonObject. The lambda takes that return, and the failure
        // is still recorded.
        [&] { QCOMPARE(answer.status, status); }();
        return answer.json();
    }

private slots:
    void init()
    {
        m_server = std::make_unique<HttpApiTestServer>();
        // Users 10 to 13 are the ordinary callers. They start without rooms, and each test adds
        // the memberships it needs.
        for (qint64 userId : {10, 11, 12, 13})
            m_server->addUser(userId);
        // User 1 is the administrator of the rows below, set apart by the last argument.
        m_server->addUser(1, UserStatus::Active, true);
    }
    // Runs after a failed test too, so a server never outlives the row it was made for.
    void cleanup() { m_server.reset(); }

    // Three ways to log in as the same user 11. Only the session way has a session to name in the
    // answer.
    void status_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("namesSession");
        QTest::newRow("session") << "session" << true;
        QTest::newRow("access token") << "token" << false;
        QTest::newRow("basic") << "basic" << false;
    }

    void status()
    {
        QFETCH(QString, way);
        QFETCH(bool, namesSession);
        // The session is made in all three rows. The token and basic rows therefore show that
        // userSessionId depends on how the request was authorized, not on whether the user has a
        // session somewhere.
        const QString session = m_server->addSession(11);
        const QString authorization = way == QLatin1String("session") ? QStringLiteral("Bearer ") + session
                                      : way == QLatin1String("token")
                                          ? QStringLiteral("Bearer ") + m_server->addAccessToken(11)
                                          : HttpApiTestServer::basic(QStringLiteral("user11"), QStringLiteral("secret"));
        // Whole objects are compared, so a field added to the answer fails here too. The null
        // QString becomes an empty JSON string, not a JSON null: without a session the key stays,
        // with "" as its value.
        QCOMPARE(get(QStringLiteral("/api/v1/status"), authorization),
                 QJsonObject({{"httpStatusCode", 200},
                              {"userId", 11},
                              {"userSessionId", namesSession ? session : QString()}}));
    }

    void roomsOfCallerWithoutRooms()
    {
        // The rooms key has to be there with an empty array; leaving it out would fail the
        // comparison.
        QCOMPARE(get(QStringLiteral("/api/v1/rooms"), QStringLiteral("Bearer ") + m_server->addSession(13)),
                 QJsonObject({{"httpStatusCode", 200}, {"rooms", QJsonArray()}}));
    }

    // The caller's rooms, each as the caller sees it: name, unread count,
    // membership flags, newest top-level message.
    void rooms()
    {
        // Caller 10 moderates room 5 and is a plain member of room 6. Room 7 has only user 11, so
        // it must stay out of the list.
        PermissionsFixture &data = m_server->data;
        data.addRoom(5);
        data.addRoom(6, RoomType::Private);
        data.addRoom(7);
        data.addModerator(10, 5);
        data.addMember(11, 5);
        data.addMember(10, 6);
        data.addMember(12, 6);
        data.addMember(11, 7);
        data.addTextMessage(100, 11, 5);
        // The last argument puts this message under message 100, which leaves 100 and 102 at the
        // top level of room 5.
        data.addTextMessage(101, 11, 5, 100);
        data.addTextMessage(102, 10, 5);

        const QJsonObject json = get(QStringLiteral("/api/v1/rooms"), QStringLiteral("Bearer ") + m_server->addSession(10));
        const QJsonArray rooms = json.value(QLatin1String("rooms")).toArray();
        // Checks the order as well, which the lookups by position below rely on: index 0 is room
        // 5, index 1 is room 6.
        QCOMPARE(idsOf(rooms, "roomId"), QStringList({"5", "6"}));
        const QJsonObject room5 = rooms.at(0).toObject();
        QCOMPARE(room5.value(QLatin1String("displayName")).toString(), QStringLiteral("room5"));
        QCOMPARE(room5.value(QLatin1String("isModerator")).toBool(), true);
        // The exact comparison also shows that the list gives only the id and time of the last
        // message, not its text or author.
        QCOMPARE(room5.value(QLatin1String("lastMessage")).toObject(),
                 QJsonObject({{"messageId", 102}, {"createdUtc", 1000}}));
        const QJsonObject room6 = rooms.at(1).toObject();
        // A private room of two is named after the other member.
        QCOMPARE(room6.value(QLatin1String("displayName")).toString(), QStringLiteral("First12 Last12"));
        QCOMPARE(room6.value(QLatin1String("roomType")).toString(), QStringLiteral("Private"));
        QCOMPARE(room6.value(QLatin1String("isModerator")).toBool(), false);
        // A room without messages leaves the key out altogether instead of sending null or an
        // empty object.
        QVERIFY(!room6.contains(QLatin1String("lastMessage")));
        QCOMPARE(room6.value(QLatin1String("unreadMessageCount")).toInt(), 0);
    }

    // The users the caller may know, in ascending id, in their JSON form:
    // the members and authors of his rooms and himself; everyone for an
    // administrator.
    void users_data()
    {
        QTest::addColumn<qint64>("callerId");
        QTest::addColumn<QStringList>("userIds");
        // User 13 is no member of room 6 but wrote message 100 there, so caller 10 still gets him.
        // User 11 shares no room with caller 10 and is missing.
        QTest::newRow("members and an author who left") << qint64(10) << QStringList{"10", "12", "13"};
        QTest::newRow("alone in his room") << qint64(11) << QStringList{"11"};
        // The reverse of the first row: having written in room 6 does not let user 13 see its
        // members once he is outside it.
        QTest::newRow("author in no room of his own") << qint64(13) << QStringList{"13"};
        QTest::newRow("administrator") << qint64(1) << QStringList{"1", "10", "11", "12", "13"};
    }

    void users()
    {
        QFETCH(qint64, callerId);
        QFETCH(QStringList, userIds);
        // The same rooms serve all rows; only the caller changes. Room 6 holds 10 and 12 with a
        // message by 13, room 7 holds 11 alone.
        PermissionsFixture &data = m_server->data;
        data.addRoom(6, RoomType::Private);
        data.addMember(10, 6);
        data.addMember(12, 6);
        data.addTextMessage(100, 13, 6);
        data.addRoom(7);
        data.addMember(11, 7);
        const QJsonArray users =
            get(QStringLiteral("/api/v1/users"), QStringLiteral("Bearer ") + m_server->addSession(callerId))
                .value(QLatin1String("users"))
                .toArray();
        QCOMPARE(idsOf(users, "userId"), userIds);
        // The position is looked up in the expected list and used in the received one. That works
        // only because the comparison before it has shown both to hold the same ids in the same
        // order.
        const QJsonObject caller = users.at(userIds.indexOf(QString::number(callerId))).toObject();
        QCOMPARE(caller.value(QLatin1String("userName")).toString(), QStringLiteral("user%1").arg(callerId));
        // QJsonObject returns its keys sorted, so the expected names must be in alphabetical
        // order. A new field in the user's JSON has to be added here.
        QCOMPARE(caller.keys(), QStringList({"createdUtc", "displayName", "isAdmin", "lastModifiedUtc", "status",
                                             "userId", "userName"}));
    }

    // Other users' names beyond the user name are personal details: shown
    // only to a caller with the right to see them, as the binary protocol
    // shows them, in the users list and in the title of a private room; the
    // caller's own record always whole.
    void usersShowPersonalDetailsByRight_data()
    {
        // otherName is what the caller should read for user 12, both in the users list and as the
        // title of the private room they share.
        QTest::addColumn<qint64>("callerId");
        QTest::addColumn<QString>("basicGlobalPermissions");
        QTest::addColumn<QString>("otherName");
        QTest::newRow("with the right") << qint64(10) << QString() << "First12 Last12";
        // With the right denied, the display name falls back to the user name.
        QTest::newRow("without the right")
            << qint64(10) << "canSeeOtherUsersPropertiesPersonalDetails=D" << "user12";
        QTest::newRow("administrator without the basic right")
            << qint64(1) << "canSeeOtherUsersPropertiesPersonalDetails=D" << "First12 Last12";
    }
    void usersShowPersonalDetailsByRight()
    {
        QFETCH(qint64, callerId);
        QFETCH(QString, basicGlobalPermissions);
        QFETCH(QString, otherName);
        PermissionsFixture &data = m_server->data;
        // Each caller gets a private room with user 12: room 6 for user 10, room 7 for user 1. One
        // expected name thus serves both lists in each row.
        data.addRoom(6, RoomType::Private);
        data.addMember(10, 6);
        data.addMember(12, 6);
        data.addRoom(7, RoomType::Private);
        data.addMember(1, 7);
        data.addMember(12, 7);
        data.setBasicGlobalPermissions(basicGlobalPermissions);
        QHash<QString, QString> names;
        const QString authorization = QStringLiteral("Bearer ") + m_server->addSession(callerId);
        const QJsonArray users =
            get(QStringLiteral("/api/v1/users"), authorization).value(QLatin1String("users")).toArray();
        // Names are looked up by id, so the order of the list does not matter here. A user missing
        // from the answer gives an empty name and fails the comparison.
        for (const QJsonValue &user : users)
            names.insert(QString::number(user.toObject().value(QLatin1String("userId")).toInteger()),
                         user.toObject().value(QLatin1String("displayName")).toString());
        QCOMPARE(names.value(QString::number(callerId)), QStringLiteral("First%1 Last%1").arg(callerId));
        QCOMPARE(names.value(QStringLiteral("12")), otherName);
        // The caller's one room is private, shared with user 12.
        const QJsonArray rooms =
            get(QStringLiteral("/api/v1/rooms"), authorization).value(QLatin1String("rooms")).toArray();
        // Holds for the administrator too: he sees all users, but his rooms list has only room 7,
        // where he is a member.
        QCOMPARE(rooms.size(), 1);
        QCOMPARE(rooms.at(0).toObject().value(QLatin1String("displayName")).toString(), otherName);
    }

    void listsByJsonSize_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QChar>("character");
        QTest::addColumn<bool>("isCut");
        QTest::newRow("users, plain names") << "users" << QChar(u'x') << false;
        QTest::newRow("users, names of control characters") << "users" << QChar(1) << true;
        QTest::newRow("rooms, plain names") << "rooms" << QChar(u'x') << false;
        QTest::newRow("rooms, names of control characters") << "rooms" << QChar(1) << true;
    }

    // Users 100 to 129 with first names of 60,000 characters, each in a
    // room of two with user 10: for the users list a private room, for the
    // rooms list a public one that an older version stored with a name as
    // long (a name made of members is cut short). Lists without paging hold
    // the users and rooms whose JSON fits into one answer, counted after
    // escaping, the first ones first.
    void listsByJsonSize()
    {
        QFETCH(QString, list);
        QFETCH(QChar, character);
        QFETCH(bool, isCut);
        using http_request_processor_impl::JsonPageBudget;

        constexpr int NameLength = 60000;
        PermissionsFixture &data = m_server->data;
        // Collects the ids of an uncut answer in order. The users list begins with the caller
        // himself, whose id 10 is the lowest; the rooms list holds nothing but the rooms made
        // below.
        QStringList all = list == QLatin1String("users") ? QStringList{"10"} : QStringList();
        for (qint64 userId = 100; userId < 130; ++userId) {
            const UserProperties properties(QString(), QString(NameLength, character), QString(), QString(), QString(),
                                            QDate(), QString(), QString(), QString(), {}, {}, {}, {}, {}, false, false);
            data.storage->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                              QStringLiteral("hash"), UserStatus::Active, false,
                                                              properties, 1000, 1000));
            // User 100 gets room 200, user 129 room 229. Room ids rise along with user ids, so
            // either list is expected in the order of this loop.
            const qint64 roomId = userId + 100;
            if (list == QLatin1String("users"))
                data.addRoom(roomId, RoomType::Private);
            else
                data.storage->roomDao()->insertOrReplaceRoom(
                    Room(roomId, RoomType::Public, QString(NameLength, character), RoomProperties(), 1000, 1000));
            data.addMember(10, roomId);
            data.addMember(userId, roomId);
            all.append(QString::number(list == QLatin1String("users") ? userId : roomId));
        }

        // Sent without get(), because the size of the raw body is needed below and get() returns
        // only the parsed JSON.
        const CurlAnswer answer = m_server->request(QStringLiteral("GET"), QStringLiteral("/api/v1/") + list,
                                                    QStringLiteral("Bearer ") + m_server->addSession(10));
        QCOMPARE(answer.status, 200);
        const QJsonArray items = answer.json().value(list).toArray();
        const QStringList ids = idsOf(items, list == QLatin1String("users") ? "userId" : "roomId");
        // A cut list must be an unbroken run from the start: if 15 ids come back, they have to be
        // the first 15 of all. An uncut list must hold every id.
        QCOMPARE(ids, all.first(isCut ? ids.size() : all.size()));
        QVERIFY(!ids.isEmpty());
        QCOMPARE(ids.size() < all.size(), isCut);
        // Measured in bytes as received, escapes included. The check after it sets the lower bound
        // for a cut list: one more name would add 6 * 60000 = 360000 bytes, with 1000 allowed for
        // the rest of its record.
        QVERIFY2(answer.body.size() <= JsonPageBudget::MaxBytes, QByteArray::number(answer.body.size()));
        // Full: one more name would not have fitted.
        if (isCut)
            QVERIFY(answer.body.size() + JsonPageBudget::EnvelopeBytes + 6 * NameLength + 1000
                    > JsonPageBudget::MaxBytes);
        // Names must arrive whole: the list gets shorter by leaving out items, never by trimming a
        // name. User 10 is passed over because his name is short. Rooms have no userId, which
        // reads as 0, so all of them are checked.
        for (const QJsonValue &item : items)
            if (item.toObject().value(QLatin1String("userId")).toInteger() != 10)
                QCOMPARE(item.toObject().value(QLatin1String("displayName")).toString().size(), NameLength);
    }

    void roomPermissions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("grantedKeys");

        // The room denies everything by default, so these two can only come from the member's own
        // grants.
        QTest::newRow("member, personal grants") << "/api/v1/room-permissions/5" << 200
                                                 << QStringList{"canSendNudge", "canShareScreen"};
        // Room 6 grants everything by default, yet an outsider gets nothing from it. The next row
        // expects the same for a room that does not exist, so the grants do not tell the two
        // apart.
        QTest::newRow("not a member") << "/api/v1/room-permissions/6" << 200 << QStringList();
        QTest::newRow("no such room") << "/api/v1/room-permissions/42" << 200 << QStringList();
        // The largest signed 64-bit number is 9223372036854775807, so this id cannot be parsed and
        // the request is refused before any room is looked up.
        QTest::newRow("id past 64 bits") << "/api/v1/room-permissions/99999999999999999999" << 400 << QStringList();
    }

    void roomPermissions()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QStringList, grantedKeys);

        PermissionsFixture &data = m_server->data;
        const RoomPermissions denied = permissions_text::room(QString(), PermissionState::Denied);
        data.addRoom(5, RoomType::Public, denied);
        data.addRoom(6, RoomType::Public, permissions_text::room(QString(), PermissionState::Granted));
        // The grants are written in the opposite order to the expected list; the answer sorts them
        // by key.
        data.addMember(10, 5, false, permissions_text::room(QStringLiteral("canShareScreen=G canSendNudge=G")));
        data.addMember(11, 6);

        const QJsonObject json = get(path, QStringLiteral("Bearer ") + m_server->addSession(10), status);
        // The bad id is the only row with another status, so its whole answer is compared here and
        // the checks on permissions are left out.
        if (status != 200) {
            QCOMPARE(json, QJsonObject({{"httpStatusCode", 400}, {"errorText", "Cannot parse roomId"}}));
            return;
        }
        const QJsonObject roomPermissions = json.value(QLatin1String("roomPermissions")).toObject();
        // The id in the answer is the one asked for, even for room 42, which does not exist.
        QCOMPARE(roomPermissions.value(QLatin1String("roomId")).toInteger(), path.section(QLatin1Char('/'), -1).toLongLong());
        const QJsonObject permissions = roomPermissions.value(QLatin1String("permissions")).toObject();
        // Denied permissions are sent as false, not left out, so the count is the same for a
        // member, an outsider and a missing room. It changes when a permission is added to the
        // answer.
        QCOMPARE(permissions.size(), 24);
        QStringList granted;
        // A QJsonObject is walked in key order, which is why grantedKeys lists canSendNudge before
        // canShareScreen.
        for (auto it = permissions.begin(); it != permissions.end(); ++it) {
            if (it.value().toBool())
                granted.append(it.key());
        }
        QCOMPARE(granted, grantedKeys);
    }

    // An administrator gets the figures; another user the refusal of the
    // request, without its explanation.
    void serverHealth()
    {
        // This half needs no health handler, so it comes before the check that may skip the rest.
        const QJsonObject refused =
            get(QStringLiteral("/api/v1/server-health"), QStringLiteral("Bearer ") + m_server->addSession(10), 500);
        QCOMPARE(refused.value(QLatin1String("errorText")).toString(),
                 QStringLiteral("Cannot create RequestHandler for ServerHealthRequest"));

        // Asks the processor directly, since over HTTP a missing handler could look like the
        // refusal above. A null result skips the remaining checks; otherwise the unique_ptr owns
        // the handler.
        std::unique_ptr<RequestHandler> probe(m_server->processor->createRequestHandler(ServerHealthRequest(1), 1, {}));
        if (!probe)
            QSKIP("This build has no handler of ServerHealthRequest yet.");
        probe.reset();
        const QJsonObject json =
            get(QStringLiteral("/api/v1/server-health"), HttpApiTestServer::basic(QStringLiteral("user1"), QStringLiteral("secret")));
        // The fourteen fields compared in serverHealthForm() plus httpStatusCode. The figures
        // themselves differ from machine to machine, so only their number is checked.
        QCOMPARE(json.size(), 15);
        QVERIFY(json.value(QLatin1String("serverVersion")).isString());
    }

    // Sixteen-bit protocol versions are plain integers, signs kept.
    void serverHealthForm()
    {
        // Nearly all values differ, so two figures swapped in the conversion would show. The last
        // four, 12 to 15, must not appear in the JSON.
        const CorvanServerHealth sample(1, 2, 3, 4, 5, 6, 7, 8, 9.5, 10.5, 11.5, 12, 13, 14, 15);
        ServerHealthFormProbe probe;
        // -2 would come out as 65534 if the version were read as unsigned, and 32767 is the
        // largest signed 16-bit value. 99, 98 and 97 are parts of the response that the JSON form
        // leaves out.
        QCOMPARE(probe.toJsonOf(ServerHealthResponse(1, sample, QStringLiteral("2.6.5"), -2, 32767, 99, 98, 97)),
                 QJsonObject({{"uptime", 1},
                              {"timestamp", 2},
                              {"totalDiskSpace", 3},
                              {"diskSpaceUsedByDatabase", 4},
                              {"diskSpaceUsedByAttachments", 5},
                              {"totalRam", 6},
                              {"freeRam", 7},
                              {"ramUsedByCurrentProcess", 8},
                              {"totalCpuUsage", 9.5},
                              {"cpuUsageByCurrentProcess", 10.5},
                              {"cpuUsageByMainThread", 11.5},
                              {"serverVersion", "2.6.5"},
                              {"minProtocolVersion", -2},
                              {"maxProtocolVersion", 32767}}));
    }
};

// The moc file included after this is needed because the Q_OBJECT class is defined in a source
// file, not in a header.
CORVAN_TEST_APPLICATION_MAIN(ReadEndpointsTest)

#include "ReadEndpointsTest.moc"
