/*
 * Checks the intercom, nudge and screen sharing watchers, the combined rule for calls, and the
 * function that cuts a user's intercom summary down to the rooms where he holds the rights.
 * Watchers that depend on one right share the same five rows through addSingleRightRows(), each
 * with its own field name. The summary test stands apart: it has its own columns and compares the
 * returned value instead of calling check(). The setups rely on public and private rooms having
 * separate basic permissions, so a denial for one kind leaves the other untouched.
 */
#include "CanCallPermissionWatcher.h"
#include "CanSendNudgePermissionWatcher.h"
#include "IntercomListenPermissionWatcher.h"
#include "IntercomStreamVideoPermissionWatcher.h"
#include "IntercomTalkPermissionWatcher.h"
#include "IntercomWatchVideoPermissionWatcher.h"
#include "PermissionWatcherCases.h"
#include "RestrictUserIntercomSummaryToPermittedRooms.h"
#include "ShareScreenPermissionWatcher.h"

using permission_watcher_cases::denied;
using permission_watcher_cases::granted;

// Lets the type be a column in QTest::addColumn() and QFETCH. The macro has to stand outside any
// namespace, so it can't move into the one below.
Q_DECLARE_METATYPE(UserIntercomSummary)

namespace {

// Public room 10 with members 1 and 2, private room 20 with members 1 and
// administrator 8; user 5 belongs to no room.
Setup callRooms(const QString &basicPublic = {}, const QString &basicPrivate = {})
{
    return [=](PermissionsFixture &f) {
        f.setBasicPublicRoomPermissions(basicPublic);
        f.setBasicPrivateRoomPermissions(basicPrivate);
        for (qint64 userId : {1, 2, 5})
            f.addUser(userId);
        f.addAdmin(8);
        f.addRoom(10);
        f.addRoom(20, RoomType::Private);
        f.addMember(1, 10);
        f.addMember(2, 10);
        f.addMember(1, 20);
        f.addMember(8, 20);
    };
}

// The first argument is a room id here, and the watcher must take it before the requester.
template<typename Watcher>
MakeWatcher in(qint64 roomId, qint64 requester)
{
    return [=](Engine *e) { return new Watcher(roomId, requester, e, nullptr); };
}

// One right of the table, each watcher on its own field.
template<typename Watcher>
void addSingleRightRows(const char *field)
{
    // For "canShareScreen" this gives "canShareScreen=D", which callRooms() applies to public
    // rooms only.
    const QString denial = QString::fromLatin1(field) + QStringLiteral("=D");
    granted("held", callRooms(), in<Watcher>(10, 1));
    denied("not held", callRooms(denial), in<Watcher>(10, 1));
    // The denial is the same as in the row before, but room 20 is private and follows the other
    // set of basic permissions.
    granted("held in a private room", callRooms(denial), in<Watcher>(20, 1));
    denied("no member", callRooms(), in<Watcher>(10, 5));
    // Room 77 is never added by callRooms().
    denied("missing room", callRooms(), in<Watcher>(77, 1));
}

FlatSet<qint64> ids(std::initializer_list<qint64> values)
{
    return FlatSet<qint64>(values);
}

} // namespace

class CallRightsPermissionWatchersTest : public QObject
{
    Q_OBJECT

private slots:
    void shareScreen_data()
    {
        permission_watcher_cases::addColumns();
        addSingleRightRows<ShareScreenPermissionWatcher>("canShareScreen");
    }
    void shareScreen() { permission_watcher_cases::check(); }

    void nudge_data()
    {
        permission_watcher_cases::addColumns();
        addSingleRightRows<CanSendNudgePermissionWatcher>("canSendNudge");
    }
    void nudge() { permission_watcher_cases::check(); }

    void listen_data()
    {
        permission_watcher_cases::addColumns();
        addSingleRightRows<IntercomListenPermissionWatcher>("canIntercomListen");
    }
    void listen() { permission_watcher_cases::check(); }

    void talk_data()
    {
        permission_watcher_cases::addColumns();
        addSingleRightRows<IntercomTalkPermissionWatcher>("canIntercomTalk");
    }
    void talk() { permission_watcher_cases::check(); }

    void watchVideo_data()
    {
        permission_watcher_cases::addColumns();
        addSingleRightRows<IntercomWatchVideoPermissionWatcher>("canIntercomWatchVideo");
    }
    void watchVideo() { permission_watcher_cases::check(); }

    void streamVideo_data()
    {
        permission_watcher_cases::addColumns();
        addSingleRightRows<IntercomStreamVideoPermissionWatcher>("canIntercomStreamVideo");
    }
    void streamVideo() { permission_watcher_cases::check(); }

    void call_data()
    {
        permission_watcher_cases::addColumns();
        using W = CanCallPermissionWatcher;
        // Runs the usual setup first and then gives member 2 a personal denial of talking in room
        // 10. The order matters, since the room and the user have to be there before.
        const Setup publicRoomWithSilentMember = [](PermissionsFixture &f) {
            callRooms()(f);
            f.addMember(2, 10, false, permissions_text::room(QStringLiteral("canIntercomTalk=D")));
        };
        granted("public room", callRooms(), in<W>(10, 1));
        // This row and the next take one direction each and both expect a denial: a call needs the
        // right to talk as well as the right to listen.
        denied("listening only", callRooms("canIntercomTalk=D"), in<W>(10, 1));
        denied("talking only", callRooms("canIntercomListen=D"), in<W>(10, 1));
        denied("no intercom", callRooms("canUseIntercom=D"), in<W>(10, 1));
        // User 2 can't talk here, yet user 1 may call: in a public room only the requester's
        // rights count.
        granted("public room, whatever the others hold", publicRoomWithSilentMember, in<W>(10, 1));
        granted("private room", callRooms(), in<W>(20, 1));
        // User 8 asks and user 1 is the other member, whose missing right to talk refuses the
        // call. A private room thus looks at both sides.
        denied("private room, the other member may not talk", callRooms("", "canIntercomTalk=D"), in<W>(20, 8));
        denied("no member", callRooms(), in<W>(10, 5));
        denied("missing room", callRooms(), in<W>(77, 8));
    }
    void call() { permission_watcher_cases::check(); }

    // Each set keeps the rooms where the summary's own user holds its
    // direction's right.
    void intercomSummary_data()
    {
        QTest::addColumn<QString>("basicPublic");
        QTest::addColumn<UserIntercomSummary>("summary");
        QTest::addColumn<UserIntercomSummary>("expected");

        QTest::newRow("null") << QString() << UserIntercomSummary() << UserIntercomSummary();
        QTest::newRow("empty sets") << QString() << UserIntercomSummary(1, {}, {}, {}, {})
                                    << UserIntercomSummary(1, {}, {}, {}, {});
        // User 2 is only in room 10. Room 20 goes for lack of membership and 77 because it doesn't
        // exist, so {10, 20, 77} becomes {10} and {20} becomes empty.
        QTest::newRow("rooms without membership go")
            << QString() << UserIntercomSummary(2, ids({10, 20, 77}), ids({10, 20}), ids({20}), ids({10, 77}))
            << UserIntercomSummary(2, ids({10}), ids({10}), {}, ids({10}));
        // User 1 is in both rooms. The denials hit public room 10 in the second and third sets,
        // which shrink to {20}; the first and fourth keep both rooms.
        QTest::newRow("each direction by its right")
            << QStringLiteral("canIntercomTalk=D canIntercomWatchVideo=D")
            << UserIntercomSummary(1, ids({10, 20}), ids({10, 20}), ids({10, 20}), ids({10, 20}))
            << UserIntercomSummary(1, ids({10, 20}), ids({20}), ids({20}), ids({10, 20}));
        // Without the intercom as such, room 10 falls out of all four sets, although no single
        // direction is denied. Room 20 stays, being private.
        QTest::newRow("no intercom, no direction")
            << QStringLiteral("canUseIntercom=D")
            << UserIntercomSummary(1, ids({10, 20}), ids({10, 20}), ids({10, 20}), ids({10, 20}))
            << UserIntercomSummary(1, ids({20}), ids({20}), ids({20}), ids({20}));
    }

    void intercomSummary()
    {
        QFETCH(QString, basicPublic);
        QFETCH(UserIntercomSummary, summary);
        QFETCH(UserIntercomSummary, expected);

        PermissionsFixture fixture;
        callRooms(basicPublic)(fixture);
        // Created after the setup, so that only lines logged by the call below are captured.
        LogCapture capture;
        const UserIntercomSummary restricted = restrictUserIntercomSummaryToPermittedRooms(fixture.engine, summary);
        // The texts are compared first because a failure then prints both summaries; the check
        // after it covers the equality operator itself.
        QCOMPARE(restricted.toString(), expected.toString());
        QVERIFY(restricted == expected);
        // Dropping a room the user isn't in, or one that doesn't exist, must not log anything.
        QCOMPARE(capture.lines(), QStringList());
    }
};

QTEST_GUILESS_MAIN(CallRightsPermissionWatchersTest)
#include "CallRightsPermissionWatchersTest.moc"
