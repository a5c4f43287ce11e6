/*
 * Checks that a user's intercom summary shrinks when a change to permissions, memberships, rooms
 * or his own account takes his rights, and that another member of his rooms is told. Both tests
 * are data-driven: a row carries a function that makes one change through the engine, and the room
 * lists expected afterwards. The test body builds a fresh server, connects user 8 as the listener,
 * gives user 7 a session with a full summary, applies the change, then compares the session's
 * summary and the events user 8 received. The test itself sets the summary only once, so any
 * difference afterwards comes from the server's reaction to the change.
 */
#include "UsersIntercomPermissionsChangeWatcher.h"

#include "PermissionsFixture.h"
#include "ServerFixture.h"
#include "ServerPropertyEngine.h"
#include "TestApplication.h"
#include "UserToRoomRelationEngine.h"
#include "client_server_protocol/UserIntercomSummaryUpdatedEvent.h"

#include <QTest>

#include <functional>

using namespace client_server_protocol;

namespace {
using IntercomRightsChange = std::function<void(Engine *)>;
// The user as stored, changed.
using IntercomUserChange = std::function<User(const User &)>;
} // namespace

// QTest::addColumn and QFETCH accept only types known to the meta-type system. The macro must
// stand at global scope, so it follows the namespace that holds the aliases.
Q_DECLARE_METATYPE(IntercomRightsChange)
Q_DECLARE_METATYPE(IntercomUserChange)

class UsersIntercomPermissionsChangeWatcherTest : public QObject
{
    Q_OBJECT

    // Room 11: private, so its intercom is open to every member.
    static void addPrivateRoomOfUsers7And8(ServerFixture &f)
    {
        // Both memberships are passed along with the room, so no separate step is needed to add
        // the members.
        f.engine()->roomEngine()->createRoom(
            PermissionsFixture::room(11, RoomType::Private),
            UserToRoomRelationSet(QList<UserToRoomRelation>{PermissionsFixture::member(7, 11),
                                                            PermissionsFixture::member(8, 11)}));
    }

private slots:
    // User 7 listens and talks in public room 10 and private room 11, both
    // shared with user 8. After each change his session keeps only the
    // rooms where he still holds the rights, and user 8 hears the narrowed
    // summary; a change that takes no intercom right narrows nothing.
    void summariesNarrowToTheRightsLeft_data()
    {
        // Column names and types must match the QFETCH lines of the test, and each row streams its
        // values in this order: change, listen, talk.
        QTest::addColumn<IntercomRightsChange>("change");
        QTest::addColumn<QList<qint64>>("listen");
        QTest::addColumn<QList<qint64>>("talk");
        // Only the private default changes, so room 11 loses talking but keeps listening, and
        // public room 10 keeps both.
        QTest::newRow("private rooms deny talking") << IntercomRightsChange([](Engine *engine) {
            engine->serverPropertyEngine()->setBasicPrivateRoomPermissions(
                permissions_text::room(QStringLiteral("canIntercomTalk=D")));
        }) << QList<qint64>{10, 11} << QList<qint64>{10};
        // The denial of the whole intercom takes listening and talking together, so room 10 leaves
        // both lists although neither right was denied by itself.
        QTest::newRow("public rooms deny the intercom") << IntercomRightsChange([](Engine *engine) {
            engine->serverPropertyEngine()->setBasicPublicRoomPermissions(
                permissions_text::room(QStringLiteral("canUseIntercom=D")));
        }) << QList<qint64>{11} << QList<qint64>{11};
        // The control row: a permission does change for room 11, but not one that the summary
        // depends on, so no event may follow.
        QTest::newRow("screen sharing denied") << IntercomRightsChange([](Engine *engine) {
            engine->serverPropertyEngine()->setBasicPrivateRoomPermissions(
                permissions_text::room(QStringLiteral("canShareScreen=D")));
        }) << QList<qint64>{10, 11} << QList<qint64>{10, 11};
        // The denial sits in user 7's own membership of room 10. Listening and talking are judged
        // separately, so he may still talk where he no longer listens.
        QTest::newRow("membership denies listening") << IntercomRightsChange([](Engine *engine) {
            engine->userToRoomRelationEngine()->updateUserToRoomRelation(
                PermissionsFixture::member(7, 10, false, permissions_text::room(QStringLiteral("canIntercomListen=D"))));
        }) << QList<qint64>{11} << QList<qint64>{10, 11};
        QTest::newRow("left the room") << IntercomRightsChange([](Engine *engine) {
            engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(7, 10);
        }) << QList<qint64>{11} << QList<qint64>{11};
        // The same denial as in the first row, but set on the single room 10, so room 11 is not
        // affected.
        QTest::newRow("room denies talking") << IntercomRightsChange([](Engine *engine) {
            engine->roomEngine()->updateRoom(PermissionsFixture::room(
                10, RoomType::Public, permissions_text::room(QStringLiteral("canIntercomTalk=D"))));
        }) << QList<qint64>{10, 11} << QList<qint64>{11};
        QTest::newRow("room deleted") << IntercomRightsChange([](Engine *engine) {
            engine->roomEngine()->deleteRoomByRoomId(10);
        }) << QList<qint64>{11} << QList<qint64>{11};
    }
    void summariesNarrowToTheRightsLeft()
    {
        QFETCH(IntercomRightsChange, change);
        QFETCH(QList<qint64>, listen);
        QFETCH(QList<qint64>, talk);
        ServerFixture f;
        f.addUser(7);
        f.addUser(8);
        f.addRoom(10, {7, 8});
        addPrivateRoomOfUsers7And8(f);
        // User 8 has to be connected before the summary is set, because the test counts that first
        // event too.
        ServerFixture::Client roomMate = f.connect(f.createSession(8));
        UserSession *session = f.createSession(7);
        // The first list holds the rooms listened to, the second the rooms talked in; the last two
        // stay empty throughout.
        const UserIntercomSummary before(7, {10, 11}, {10, 11}, {}, {});
        session->setUserIntercomSummary(before);
        QCOMPARE(session->userIntercomSummary(), before);
        const auto summaryEvents = [&roomMate](qsizetype count) {
            return ServerFixture::received(roomMate, NetworkMessageType::UserIntercomSummaryUpdatedEvent, count);
        };
        // Takes the event caused by setting the summary, so that the comparison after the change
        // sees only what the change sent.
        QCOMPARE(summaryEvents(1).size(), 1);

        change(f.engine());
        const UserIntercomSummary after(7, listen, talk, {}, {});
        // Compared directly after the change with no wait in between, so the narrowing has to be
        // finished when the engine call returns.
        QCOMPARE(session->userIntercomSummary(), after);
        // An unchanged summary must send nothing; a narrowed one must send exactly one event,
        // compared byte for byte. For "left the room" that is one event with {11} in both lists.
        QCOMPARE(summaryEvents(after == before ? 0 : 1),
                 after == before ? QList<QByteArray>()
                                 : QList<QByteArray>{UserIntercomSummaryUpdatedEvent(after).toByteArray(false)});
    }

    // User 7, an administrator, listens and talks in public room 10, open
    // to him through the role alone (public rooms deny the intercom), and
    // in private room 11, open to every member. Once he is no administrator,
    // room 10 goes as if its right had been taken; a suspension ends his
    // session, which leaves every room at once; a change that leaves him
    // the role takes nothing.
    void administratorRoleTakenNarrowsSummaries_data()
    {
        // One list is enough here, because the role gives or takes listening and talking together.
        QTest::addColumn<IntercomUserChange>("change");
        QTest::addColumn<QList<qint64>>("rooms");
        QTest::newRow("no longer administrator") << IntercomUserChange([](const User &user) {
            return User(user.userId(), user.userName(), user.passwordHash(), user.status(), false, user.properties(),
                        user.createdUtcMillis(), user.lastModifiedUtcMillis() + 1);
        }) << QList<qint64>{11};
        // The administrator flag stays true, so the empty list can only come from the suspension
        // and not from a lost role.
        QTest::newRow("suspended administrator") << IntercomUserChange([](const User &user) {
            return User(user.userId(), user.userName(), user.passwordHash(), UserStatus::Suspended, true,
                        user.properties(), user.createdUtcMillis(), user.lastModifiedUtcMillis() + 1);
        }) << QList<qint64>{};
        // Only the modification time differs from the stored user, so the update is a real one
        // that leaves the role alone.
        QTest::newRow("still administrator") << IntercomUserChange([](const User &user) {
            return User(user.userId(), user.userName(), user.passwordHash(), user.status(), true, user.properties(),
                        user.createdUtcMillis(), user.lastModifiedUtcMillis() + 1);
        }) << QList<qint64>{10, 11};
    }
    void administratorRoleTakenNarrowsSummaries()
    {
        QFETCH(IntercomUserChange, change);
        QFETCH(QList<qint64>, rooms);
        ServerFixture f;
        f.addUser(7, true);
        f.addUser(8);
        // Without this denial, membership alone would keep room 10 open to user 7, and losing the
        // role would take nothing from him.
        f.engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(
            permissions_text::room(QStringLiteral("canUseIntercom=D")));
        f.addRoom(10, {7, 8});
        addPrivateRoomOfUsers7And8(f);
        ServerFixture::Client roomMate = f.connect(f.createSession(8));
        UserSession *session = f.createSession(7);
        const UserIntercomSummary before(7, {10, 11}, {10, 11}, {}, {});
        session->setUserIntercomSummary(before);
        QCOMPARE(ServerFixture::received(roomMate, NetworkMessageType::UserIntercomSummaryUpdatedEvent, 1).size(), 1);

        // The change starts from the stored user, so the fields a row does not alter keep their
        // values.
        f.engine()->userEngine()->updateUser(change(f.engine()->userEngine()->findUserByUserId(7)));
        const UserIntercomSummary after(7, rooms, rooms, {}, {});
        QCOMPARE(session->userIntercomSummary(), after);
        // The suspension row also expects one event, carrying empty lists, so user 8 learns that
        // user 7 has left both rooms.
        QCOMPARE(ServerFixture::received(roomMate, NetworkMessageType::UserIntercomSummaryUpdatedEvent,
                                         after == before ? 0 : 1),
                 after == before ? QList<QByteArray>()
                                 : QList<QByteArray>{UserIntercomSummaryUpdatedEvent(after).toByteArray(false)});
    }
};

// The Q_OBJECT class is defined in a source file and not in a header, so its moc output has to be
// included here, after the class.
CORVAN_TEST_APPLICATION_MAIN(UsersIntercomPermissionsChangeWatcherTest)
#include "UsersIntercomPermissionsChangeWatcherTest.moc"
