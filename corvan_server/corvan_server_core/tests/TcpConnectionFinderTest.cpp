/*
 * Checks which client connections a TcpConnectionFinder picks for a session, a user, several
 * users, a room or the administrators, and that an event sent to the picked list arrives at those
 * clients and no others. One world of users, rooms, sessions and connections is built before the
 * first test and shared by the rest. Each data row pairs a query with the client names it should
 * give, in order; the test turns the found connections back into names, then sends over the list.
 * The last test makes user 5 an administrator in the shared world, so it has to stay behind
 * recipients(), whose rows count on 5 not being one.
 */
#include "TcpConnectionFinder.h"

#include "ServerFixture.h"
#include "TestApplication.h"
#include "client_server_protocol/ServerErrorEvent.h"

#include <QTest>

#include <functional>
#include <map>
#include <memory>

using namespace client_server_protocol;

namespace {

// Administrators 1 and 2 share room 10 with user 3; users 3 and 4 share
// room 11; user 5 is in no room. User 3 has two sessions, the newer with
// two connections; user 4's session has none; one connection never logged
// in, and one carries an id that no session has. User 6, alone in room 12,
// has a session that is ending, as a password change ends it, beside one
// that goes on.
struct TcpConnectionFinderWorld
{
    // Declared first, so destroyed last: the clients go before the server they are connected to.
    ServerFixture f;
    // The keys are the names that the rows expect, so renaming one here means changing the rows
    // too.
    std::map<QString, ServerFixture::Client> clients;
    QByteArray newerSessionIdOf3;
    QByteArray sessionIdWithoutSession = UserSession::generateUserSessionId();
    QByteArray endingSessionIdOf6;

    TcpConnectionFinderWorld()
    {
        f.addUser(1, true);
        f.addUser(2, true);
        for (qint64 userId : {3, 4, 5, 6})
            f.addUser(userId);
        f.addRoom(10, {1, 2, 3});
        f.addRoom(11, {3, 4});
        f.addRoom(12, {6});
        clients["1"] = f.connect(f.createSession(1));
        clients["2"] = f.connect(f.createSession(2));
        clients["3 older"] = f.connect(f.createSession(3));
        // Created after the older session, which is why the rows expect "3 newer" ahead of "3
        // older".
        UserSession *newer = f.createSession(3, ClientType::Android, QStringLiteral("device"));
        newerSessionIdOf3 = newer->userSessionId();
        clients["3 newer, first bound"] = f.connect(newer);
        // Bound second to the same session, so this is the connection the rows expect; "3 newer,
        // first bound" is in no expected list.
        clients["3 newer"] = f.connect(newer);
        // No client connects to this session, so user 4 never adds a recipient, yet his membership
        // of room 11 still leads to user 3.
        f.createSession(4, ClientType::iOS, QStringLiteral("device"));
        clients["5"] = f.connect(f.createSession(5));
        clients["6"] = f.connect(f.createSession(6));
        UserSession *ending = f.createSession(6);
        endingSessionIdOf6 = ending->userSessionId();
        // Bound before the session is told to end, so that its absence from the results comes from
        // the ending and not from a missing connection.
        clients["6 ending"] = f.connect(ending);
        // It ends long after the test.
        ending->end(3600 * 1000);
        clients["not logged in"] = f.connect();
        clients["no session"] = f.connect();
        // The id is set on the connection alone. A finder that searched the connections for the
        // id, rather than going through the sessions, would wrongly return this one.
        clients["no session"].connection->setUserSessionId(sessionIdWithoutSession);
    }

    // What the client received of the events the test sends; the keys and
    // session events of the set-up are left out.
    static QList<QByteArray> testEventsReceived(ServerFixture::Client &client)
    {
        QList<QByteArray> events;
        // Taking the payloads empties the client's store, so an event shows up in one call and not
        // in the next; the last loop of recipients() relies on this.
        for (const QByteArray &payload : client.tls->takePayloads()) {
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
            // The raw payload is kept rather than the message, so that the test can compare it
            // byte for byte with what was sent.
            if (message && message->type() == NetworkMessageType::ServerErrorEvent)
                events.append(payload);
        }
        return events;
    }

    // Matches by pointer and keeps the finder's order. A connection found twice gives its name
    // twice, so comparing the names catches a wrong order and duplicates as well as wrong clients.
    QStringList namesOf(const TcpConnectionList &connections) const
    {
        QStringList names;
        for (const TcpConnection *connection : connections) {
            for (const auto &[name, client] : clients) {
                if (client.connection == connection)
                    names.append(name);
            }
        }
        return names;
    }
};

using TcpConnectionFinderQuery = std::function<TcpConnectionList(const TcpConnectionFinder &, TcpConnectionFinderWorld &)>;

} // namespace

// Lets a QVariant hold the query, as the data column and QFETCH need. The macro has to stand
// outside any namespace, hence after the anonymous one.
Q_DECLARE_METATYPE(TcpConnectionFinderQuery)

class TcpConnectionFinderTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TcpConnectionFinderWorld> m_world;

private slots:
    void initTestCase() { m_world = std::make_unique<TcpConnectionFinderWorld>(); }
    void cleanupTestCase() { m_world.reset(); }

    // One connection per session, the newest bound; the result goes out on
    // real sockets to exactly those clients.
    void recipients_data()
    {
        // The world is passed to the query because session ids are generated at run time and can
        // be read only from there.
        QTest::addColumn<TcpConnectionFinderQuery>("query");
        QTest::addColumn<QStringList>("recipients");

        QTest::newRow("session with two connections")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &w) {
                   return finder.connectionsOfUserSession(w.newerSessionIdOf3);
               })
            << QStringList{"3 newer"};
        QTest::newRow("id on a connection but of no session")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &w) {
                   return finder.connectionsOfUserSession(w.sessionIdWithoutSession);
               })
            << QStringList{};
        QTest::newRow("user with two sessions, newest first")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfUser(3);
               })
            << QStringList{"3 newer", "3 older"};
        QTest::newRow("session without a connection")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfUser(4);
               })
            << QStringList{};
        // The result follows the list, not the ids: 5 comes before 1, and 4 drops out for want of
        // a connection.
        QTest::newRow("users in list order")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfUsers(QList<qint64>{5, 1, 4});
               })
            << QStringList{"5", "1"};
        // Passes a set where the row above passes a list, so both argument types are exercised.
        QTest::newRow("no users")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfUsers(FlatSet<qint64>());
               })
            << QStringList{};
        // Three members give four connections, because user 3 has one for each of his two
        // sessions.
        QTest::newRow("room members")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfRoomUsers(10);
               })
            << QStringList{"1", "2", "3 newer", "3 older"};
        QTest::newRow("users sharing a room")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfRelatedUsers(4);
               })
            << QStringList{"3 newer", "3 older"};
        // Users 1 and 2 qualify twice, as administrators and as members of room 10, and must still
        // appear once.
        QTest::newRow("administrators each once")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfAdminsAndRelatedUsers(1);
               })
            << QStringList{"1", "2", "3 newer", "3 older"};
        // Only user 3 shares a room with user 4; 1 and 2 come in purely as administrators.
        QTest::newRow("administrators and users sharing a room")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfAdminsAndRelatedUsers(4);
               })
            << QStringList{"1", "2", "3 newer", "3 older"};
        // Its requests are refused: it hears no more than it may ask.
        QTest::newRow("ending session")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &w) {
                   return finder.connectionsOfUserSession(w.endingSessionIdOf6);
               })
            << QStringList{};
        QTest::newRow("user with an ending session")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfUser(6);
               })
            << QStringList{"6"};
        // User 6 stays in his place before 5 through the session that goes on; only the ending one
        // is passed over.
        QTest::newRow("users, one with an ending session")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfUsers(QList<qint64>{6, 5});
               })
            << QStringList{"6", "5"};
        QTest::newRow("room member with an ending session")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfRoomUsers(12);
               })
            << QStringList{"6"};
        // His other devices show him too.
        QTest::newRow("administrators and the user himself, in no room")
            << TcpConnectionFinderQuery([](const TcpConnectionFinder &finder, TcpConnectionFinderWorld &) {
                   return finder.connectionsOfAdminsAndRelatedUsers(5);
               })
            << QStringList{"1", "2", "5"};
    }
    void recipients()
    {
        QFETCH(TcpConnectionFinderQuery, query);
        QFETCH(QStringList, recipients);
        TcpConnectionFinderWorld &w = *m_world;
        // The finder is a temporary that is gone after this statement, so the list has to be
        // usable without it.
        const TcpConnectionList found = query(TcpConnectionFinder(w.f.server.get()), w);
        QCOMPARE(w.namesOf(found), recipients);

        // The row's name is the event's text, so an event left over from another row would not
        // match the expected bytes.
        found.sendToClient(ServerErrorEvent(QString::fromLatin1(QTest::currentDataTag())));
        const QByteArray expected = ServerErrorEvent(QString::fromLatin1(QTest::currentDataTag())).toByteArray(false);
        for (auto &[name, boundClient] : w.clients) {
            // clang 14, which the file check uses, cannot capture a
            // structured binding in a lambda.
            auto &client = boundClient;
            if (recipients.contains(name)) {
                QList<QByteArray> received;
                QVERIFY2(QTest::qWaitFor([&] {
                    // Each try takes what has come so far, so the events are gathered across tries
                    // instead of being replaced.
                    received += TcpConnectionFinderWorld::testEventsReceived(client);
                    return !received.isEmpty();
                }, TlsTestClient::Wait), qPrintable(name));
                // Comparing whole lists also fails if two copies came together; a copy that comes
                // later is caught by the last loop.
                QCOMPARE(received, QList<QByteArray>{expected});
            }
        }
        // The others would have had theirs with the recipients'.
        QTest::qWait(50);
        // Runs over the recipients too: theirs were taken above, so anything found now is a second
        // copy.
        for (auto &[name, client] : w.clients)
            QVERIFY2(TcpConnectionFinderWorld::testEventsReceived(client).isEmpty(), qPrintable(name));
    }

    // In the pool's order, which nobody relies on.
    void everySession()
    {
        TcpConnectionFinderWorld &w = *m_world;
        // Of the eight sessions six are found: user 4's has no connection and one of user 6's is
        // ending.
        QStringList names = w.namesOf(TcpConnectionFinder(w.f.server.get()).connectionsOfAllUserSessions());
        names.sort();
        QCOMPARE(names, (QStringList{"1", "2", "3 newer", "3 older", "5", "6"}));
    }

    // A user made an administrator is found as one at once.
    void newAdministratorIsFound()
    {
        TcpConnectionFinderWorld &w = *m_world;
        // Made before the change and used on both sides of it, so a finder that remembered the
        // administrators from its construction would fail.
        const TcpConnectionFinder finder(w.f.server.get());
        QCOMPARE(w.namesOf(finder.connectionsOfAdminsAndRelatedUsers(4)), (QStringList{"1", "2", "3 newer", "3 older"}));
        // User 5 shares no room with user 4, so he can enter the result only as an administrator.
        // The change stays in the shared world.
        w.f.engine()->userEngine()->updateUser(PermissionsFixture::user(5, UserStatus::Active, true));
        QCOMPARE(w.namesOf(finder.connectionsOfAdminsAndRelatedUsers(4)),
                 (QStringList{"1", "2", "3 newer", "3 older", "5"}));
    }
};

// The class with Q_OBJECT is declared in a source file, so the moc output has to be included after
// it.
CORVAN_TEST_APPLICATION_MAIN(TcpConnectionFinderTest)
#include "TcpConnectionFinderTest.moc"
