/*
 * Runs a sharing session's remote control keeper against a real server with TLS clients and checks
 * which clients are told about grants and which users the registry then counts as granted. Each
 * data row is a list of text steps that a fresh scene plays in order, some calling the keeper,
 * others changing the engine or the sessions so that the keeper has to react by itself. Afterwards
 * the scene collects the events per client as debug text, which is compared with the expected
 * lines, and then reads the registry. Two further tests cover the keeper's yes or no answer and a
 * keeper whose session is unknown.
 */
#include "RemoteControlAccessKeeper.h"

#include "RemoteControlGrantRegistry.h"
#include "RoomEngine.h"
#include "ServerFixture.h"
#include "TestApplication.h"
#include "UserToRoomRelationEngine.h"

#include <QTest>

#include <map>
#include <memory>

using namespace client_server_protocol;

namespace {

// The same id stands as a literal in the scene's user and room lists, in the "leave 3 8" row and
// as the default allower of remoteControlEvent(), so all of them have to change together.
constexpr qint64 RemoteControlSharerUserId = 3;

// User 3 shares his screen from session S. Room 8 holds users 3, 4, 9 and
// 12, room 7 users 3, 4 and 9; user 77 is in neither. Every user has one
// session with a client, named after the user (U4, U9, ...).
struct RemoteControlScene
{
    // Declared first so that it is destroyed last: the clients disconnect while the server still
    // exists. The session pointers below are plain and own nothing.
    ServerFixture f;
    std::map<QString, UserSession *> sessions;
    std::map<QString, ServerFixture::Client> clients;

    RemoteControlScene()
    {
        for (qint64 userId : {3, 4, 9, 12, 77})
            f.addUser(userId);
        f.addRoom(8, {3, 4, 9, 12});
        f.addRoom(7, {3, 4, 9});
        sessions["S"] = f.createSession(RemoteControlSharerUserId);
        for (qint64 userId : {4, 9, 12, 77})
            sessions[QStringLiteral("U%1").arg(userId)] = f.createSession(userId);
        for (const auto &[name, session] : sessions)
            clients[name] = f.connect(session);
    }

    // Needs session S, since at() throws once "end" has erased it. A row can therefore have no
    // "grant" or "finish" after "end".
    RemoteControlAccessKeeper *keeper() const { return sessions.at("S")->remoteControlAccessKeeper(); }
    RemoteControlGrantRegistry *registry() const { return f.server->remoteControlGrantRegistry(); }

    // Skipping empty parts makes an empty text an empty set; otherwise it would become the id 0.
    // The order of the ids does not matter to the set, which the row with "4,9" and then "9,4"
    // relies on.
    static FlatSet<qint64> ids(const QString &text)
    {
        QList<qint64> list;
        for (const QString &id : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
            list.append(id.toLongLong());
        return FlatSet<qint64>(list);
    }

    // "grant 8 4,9" (an empty set when none follow), "finish 8", "end" (the
    // sharing session ends), "login 9" (a second session of user 9 whose
    // client, U9b, is bound to it in the same turn, as a login does),
    // "leave 9 8" (user 9 is no longer a member of room 8), "join 9 8" (he
    // is one again), "delete 8" (room 8 goes).
    void run(const QStringList &steps)
    {
        for (const QString &step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (words.at(0) == QLatin1String("grant")) {
                // value() gives an empty string when the third word is absent, so "grant 8"
                // withdraws the grants of room 8.
                keeper()->setRemoteControlEnabled(words.at(1).toLongLong(), ids(words.value(2)));
            } else if (words.at(0) == QLatin1String("finish")) {
                keeper()->onScreenSharingFinished(words.at(1).toLongLong());
            } else if (words.at(0) == QLatin1String("end")) {
                delete sessions.at("S");
                sessions.erase("S");
                // With the entry gone, events() no longer waits for or reads this client, so a row
                // with "end" can't expect lines for S.
                clients.erase("S");
            } else if (words.at(0) == QLatin1String("leave")) {
                // Leaving, joining and deleting go to the engine only. The keeper is not called
                // here, so the rows with these steps prove that it follows such changes itself.
                f.engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(
                    words.at(1).toLongLong(), words.at(2).toLongLong());
            } else if (words.at(0) == QLatin1String("join")) {
                f.engine()->userToRoomRelationEngine()->createUserToRoomRelation(UserToRoomRelation(
                    words.at(1).toLongLong(), words.at(2).toLongLong(), UserToRoomRelationProperties()));
            } else if (words.at(0) == QLatin1String("delete")) {
                f.engine()->roomEngine()->deleteRoomByRoomId(words.at(1).toLongLong());
            } else if (words.at(0) == QLatin1String("login")) {
                // Connecting comes first because it runs the event loop until the handshake is
                // done. Were the session created before it, turns would pass with no client bound
                // to it, and an event sent to the new session in that time could not reach U9b.
                ServerFixture::Client client = f.connect();
                UserSession *session = f.createSession(words.at(1).toLongLong());
                client.connection->setUserSessionId(session->userSessionId());
                const QString name = QStringLiteral("U%1b").arg(words.at(1));
                sessions[name] = session;
                clients[name] = std::move(client);
            } else {
                // Aborts the run, so that a misspelt step can't pass for one that sends nothing.
                qFatal("unknown step %s", qPrintable(step));
            }
        }
    }

    // The grant events each client received, as "U4: <debug text>", client
    // by client in name order.
    QStringList events(const QStringList &expected)
    {
        // The expected lines only set how many events to wait for per client; the caller still has
        // to compare. Each client is listened to a little longer after that, so a surplus event
        // shows up as an extra line, also for a client that should get none.
        return ServerFixture::receivedTexts(clients, {NetworkMessageType::RemoteControlEnabledEvent}, expected);
    }

    // The users that some keeper grants, as the registry knows them.
    QList<qint64> registeredUsers() const
    {
        QList<qint64> users;
        for (qint64 userId : {3, 4, 9, 12, 77}) {
            if (registry()->keeperCountOfUser(userId) > 0)
                users.append(userId);
        }
        return users;
    }
};

// The text has to match the message's toString() exactly, with the user ids ascending and without
// spaces, as in "4,9". An empty userIds is the event that withdraws the grants of a room.
QString remoteControlEvent(const QString &client, qint64 roomId, const QString &userIds, qint64 allower = 3)
{
    return QStringLiteral("%1: RemoteControlEnabledEvent[isNull()=false, m_allowerUserId=%2, m_roomId=%3, "
                          "m_enabledUserIds=[%4]]")
        .arg(client)
        .arg(allower)
        .arg(roomId)
        .arg(userIds);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows.
class RemoteControlAccessKeeperTest : public QObject
{
    Q_OBJECT

private slots:
    // Steps on the sharing session's keeper, the events every client
    // received (client by client: S, U12, U4, U77, U9, U9b) and the users
    // the registry holds as granted afterwards.
    void grants_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QList<qint64>>("registered");

        QTest::newRow("first grant") << QStringList{"grant 8 4,9"}
                                     << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U9", 8, "4,9")}
                                     << QList<qint64>{4, 9};
        // From {4,9} to {9,12}: user 4 gets the empty set, users 9 and 12 the new one. Lines are
        // grouped by client in string order, so U12 stands before U4; only the order within one
        // client is the order of arrival.
        QTest::newRow("changed: the new set to its users, an empty one to the removed")
            << QStringList{"grant 8 4,9", "grant 8 9,12"}
            << QStringList{remoteControlEvent("U12", 8, "9,12"), remoteControlEvent("U4", 8, "4,9"),
                           remoteControlEvent("U4", 8, ""), remoteControlEvent("U9", 8, "4,9"),
                           remoteControlEvent("U9", 8, "9,12")}
            << QList<qint64>{9, 12};
        QTest::newRow("the same set again sends nothing")
            << QStringList{"grant 8 4,9", "grant 8 9,4"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U9", 8, "4,9")}
            << QList<qint64>{4, 9};
        QTest::newRow("no grants withdrawn: nothing") << QStringList{"grant 8"} << QStringList() << QList<qint64>();
        QTest::newRow("grants withdrawn")
            << QStringList{"grant 8 4", "grant 8"}
            << QStringList{remoteControlEvent("U4", 8, "4"), remoteControlEvent("U4", 8, "")} << QList<qint64>();
        // User 77 is dropped from the first set, leaving {4}. In room 7 neither 12 nor 77 is a
        // member, so the set ends up empty and nothing is sent.
        QTest::newRow("users outside the room are left out")
            << QStringList{"grant 8 4,77", "grant 7 12,77"} << QStringList{remoteControlEvent("U4", 8, "4")}
            << QList<qint64>{4};
        QTest::newRow("the sharer in his own set")
            << QStringList{"grant 8 3,4"}
            << QStringList{remoteControlEvent("S", 8, "3,4"), remoteControlEvent("U4", 8, "3,4")}
            << QList<qint64>{3, 4};
        // User 4 stays registered through room 7, while user 9 was granted in room 8 only and
        // drops out.
        QTest::newRow("screen sharing of a room finished")
            << QStringList{"grant 8 4,9", "grant 7 4", "finish 8"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U4", 7, "4"),
                           remoteControlEvent("U4", 8, ""), remoteControlEvent("U9", 8, "4,9"),
                           remoteControlEvent("U9", 8, "")}
            << QList<qint64>{4};
        QTest::newRow("finished without grants: nothing") << QStringList{"finish 8"} << QStringList() << QList<qint64>();
        // Room 8 was granted first, yet U4 hears of room 7 first.
        QTest::newRow("the sharing session ends: every room withdrawn, ascending")
            << QStringList{"grant 8 4,9", "grant 7 4", "end"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U4", 7, "4"),
                           remoteControlEvent("U4", 7, ""), remoteControlEvent("U4", 8, ""),
                           remoteControlEvent("U9", 8, "4,9"), remoteControlEvent("U9", 8, "")}
            << QList<qint64>();
        // U9 sees the set of room 8 twice, once for the grant and once for the login, and U9b
        // once. User 4 hears nothing new.
        QTest::newRow("a granted user logs in again: his rooms to all his devices")
            << QStringList{"grant 8 4,9", "grant 7 4", "login 9"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U4", 7, "4"),
                           remoteControlEvent("U9", 8, "4,9"), remoteControlEvent("U9", 8, "4,9"),
                           remoteControlEvent("U9b", 8, "4,9")}
            << QList<qint64>{4, 9};
        // After leaving room 8, user 9 holds room 7 only, so the login repeats just that room on
        // U9 and U9b.
        QTest::newRow("a granted user who left the room logs in again: nothing of that room")
            << QStringList{"grant 8 4,9", "grant 7 9", "leave 9 8", "login 9"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U4", 8, "4"),
                           remoteControlEvent("U9", 8, "4,9"), remoteControlEvent("U9", 7, "9"),
                           remoteControlEvent("U9", 8, ""), remoteControlEvent("U9", 7, "9"),
                           remoteControlEvent("U9b", 7, "9")}
            << QList<qint64>{4, 9};
        // The one who left gets an empty set and U4 the remaining {4}. User 9 stays registered
        // because of room 7.
        QTest::newRow("a granted user leaves the room: his grant there goes, the others hear the new set")
            << QStringList{"grant 8 4,9", "grant 7 9", "leave 9 8"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U4", 8, "4"),
                           remoteControlEvent("U9", 8, "4,9"), remoteControlEvent("U9", 7, "9"),
                           remoteControlEvent("U9", 8, "")}
            << QList<qint64>{4, 9};
        QTest::newRow("the last granted user leaves the room: its grants go")
            << QStringList{"grant 8 4", "leave 4 8"}
            << QStringList{remoteControlEvent("U4", 8, "4"), remoteControlEvent("U4", 8, "")} << QList<qint64>();
        // Membership alone restores nothing; it would take a new grant. User 9 is therefore
        // missing from the registered users.
        QTest::newRow("a granted user comes back to the room: granted nothing")
            << QStringList{"grant 8 4,9", "leave 9 8", "join 9 8"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U4", 8, "4"),
                           remoteControlEvent("U9", 8, "4,9"), remoteControlEvent("U9", 8, "")}
            << QList<qint64>{4};
        QTest::newRow("a user granted nothing leaves the room: nothing")
            << QStringList{"grant 8 4", "leave 12 8"} << QStringList{remoteControlEvent("U4", 8, "4")}
            << QList<qint64>{4};
        // Users 4 and 9 are still members of room 8, but lose their grants because the one who
        // gave them left. Room 7 is untouched.
        QTest::newRow("the sharer leaves the room: its grants there go")
            << QStringList{"grant 8 4,9", "grant 7 4", "leave 3 8"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U4", 7, "4"),
                           remoteControlEvent("U4", 8, ""), remoteControlEvent("U9", 8, "4,9"),
                           remoteControlEvent("U9", 8, "")}
            << QList<qint64>{4};
        // Users 4 and 9 still have to be told, although the room no longer exists when they hear
        // of it.
        QTest::newRow("the room is deleted: its grants go")
            << QStringList{"grant 8 4,9", "grant 7 4", "delete 8"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U4", 7, "4"),
                           remoteControlEvent("U4", 8, ""), remoteControlEvent("U9", 8, "4,9"),
                           remoteControlEvent("U9", 8, "")}
            << QList<qint64>{4};
        QTest::newRow("a user granted nothing logs in: nothing")
            << QStringList{"grant 8 4,9", "login 12"}
            << QStringList{remoteControlEvent("U4", 8, "4,9"), remoteControlEvent("U9", 8, "4,9")}
            << QList<qint64>{4, 9};
    }
    void grants()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, events);
        QFETCH(QList<qint64>, registered);

        RemoteControlScene scene;
        scene.run(steps);
        // Collecting the events runs the event loop, so work that the steps left for a later turn
        // is done before the registry is read. Keep this order.
        QCOMPARE(scene.events(events), events);
        QCOMPARE(scene.registeredUsers(), registered);
    }

    void isRemoteControlEnabled_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<bool>("isEnabled");

        QTest::newRow("granted") << qint64(9) << qint64(8) << true;
        QTest::newRow("not in the room's set") << qint64(12) << qint64(8) << false;
        // User 9 is a member of room 7 too, but the test grants only user 4 there, so a grant must
        // not carry over from room 8.
        QTest::newRow("granted in another room") << qint64(9) << qint64(7) << false;
        QTest::newRow("room without grants") << qint64(4) << qint64(5) << false;
        QTest::newRow("left out as no member") << qint64(77) << qint64(8) << false;
    }
    void isRemoteControlEnabled()
    {
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        QFETCH(bool, isEnabled);

        RemoteControlScene scene;
        // User 77 is passed in on purpose: the last row expects him to be refused although he was
        // named in the call.
        scene.run({"grant 8 4,9,77", "grant 7 4"});
        QCOMPARE(scene.keeper()->isRemoteControlEnabled(userId, roomId), isEnabled);
    }

    // A keeper whose session the pool does not hold names allower -1, and
    // leaves the registry when it goes.
    void keeperOfAGoneSession()
    {
        RemoteControlScene scene;
        {
            // The id is newly generated and never given to the pool. The inner block ends the
            // keeper's life before the registry is checked again.
            RemoteControlAccessKeeper keeper(scene.f.server.get(), UserSession::generateUserSessionId());
            keeper.setRemoteControlEnabled(8, {4});
            QCOMPARE(scene.registeredUsers(), QList<qint64>{4});
        }
        QCOMPARE(scene.registeredUsers(), QList<qint64>());
        // Exactly one event is expected: destroying the keeper by itself sends no empty set,
        // unlike the end of a sharing session in the "end" row.
        QCOMPARE(scene.events({remoteControlEvent("U4", 8, "4", -1)}), QStringList{remoteControlEvent("U4", 8, "4", -1)});
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included here,
// after the class.
CORVAN_TEST_APPLICATION_MAIN(RemoteControlAccessKeeperTest)
#include "RemoteControlAccessKeeperTest.moc"
