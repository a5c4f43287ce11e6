/*
 * Checks the names under which rooms are shown to a given viewer: how a name is composed, when it
 * is kept, and when a change to it is announced. The data-driven tests put rows in a _data slot
 * and run the slot of the same base name once per row. A test fills an engine, takes the watcher
 * from instance(), asks for names with roomDisplayName(), then writes through the engine and
 * compares signals and new answers. The asking has to come before the write, because a name nobody
 * asked for is not announced. Engines and watchers are local to a test run, so rows share no
 * state.
 */
#include "FileSizeLimit.h"
#include "LogCapture.h"
#include "MembersCountingEngine.h"
#include "PermissionsFixture.h"
#include "RoomsDisplayNamesWatcher.h"
#include "TestApplication.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using NamesWrite = std::function<void(PermissionsFixture &)>;
// Takes the user out of room 11.
using ViewerLeave = std::function<void(PermissionsFixture &, qint64 userId)>;
// One of 40 changes to room 10 or its members; n is 61..100.
using MemberChange = std::function<void(Engine *, qint64 n)>;

namespace {

using F = PermissionsFixture;

// An empty nickname makes the expected display name "First<n> Last<n>"; a nickname given here
// replaces it as a whole, as "Bee" does in updates_data().
User rdnwUser(qint64 userId, const QString &nickname)
{
    // UserProperties takes its values by position, so first name, last name and nickname have to
    // stay in the second, fourth and fifth places.
    const UserProperties properties(QString(), QStringLiteral("First%1").arg(userId), QString(),
                                    QStringLiteral("Last%1").arg(userId), nickname, QDate(), QString(), QString(),
                                    QString(), {}, {}, {}, {}, {}, false, false);
    // The user name differs from the full name, "user2" against "First2 Last2", so a test can tell
    // which of the two a viewer was shown.
    return User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"), UserStatus::Active, false,
                properties, 1000, 1000);
}

Room rdnwRoom(qint64 roomId, RoomType type, const QString &name)
{
    return Room(roomId, type, name, RoomProperties(), 1000, 1000);
}

// Users 1, 2 and 3 ("First<n> Last<n>"). Public room 10 "room10" and public
// room 11 named with blanks, both of users 1 and 2; private room 20 of users
// 1 and 2, private room 21 of user 1 alone.
void rdnwFill(PermissionsFixture &f)
{
    for (qint64 userId : {1, 2, 3})
        f.addUser(userId);
    // Rooms 10 and 11 go through the DAO because they need a chosen name; addRoom() below is given
    // just an id and a type.
    f.storage->roomDao()->insertOrReplaceRoom(rdnwRoom(10, RoomType::Public, QStringLiteral("room10")));
    f.storage->roomDao()->insertOrReplaceRoom(rdnwRoom(11, RoomType::Public, QStringLiteral("  ")));
    f.addRoom(20, RoomType::Private);
    f.addRoom(21, RoomType::Private);
    // The pairs here are user id, then room id; RdnwViewed and the signal texts have the room
    // first. User 3 is a member of no room, which lets other tests have them join one.
    const QList<std::pair<qint64, qint64>> members{{1, 10}, {2, 10}, {1, 11}, {2, 11}, {1, 20}, {2, 20}, {1, 21}};
    for (const auto &[userId, roomId] : members)
        f.addMember(userId, roomId);
}

// The names asked for before every write of the updates table.
const QList<std::pair<qint64, qint64>> RdnwViewed{{10, 1}, {10, 2}, {11, 1}, {20, 1}, {20, 2}, {21, 1}};

// Writes the signals as "room:viewer" in the order they came, for example "11:1 20:1". The order
// is therefore part of what updates() compares, and no signal at all gives an empty string.
QString rdnwSignals(const QSignalSpy &spy)
{
    QStringList pairs;
    for (const QList<QVariant> &arguments : spy)
        pairs.append(QStringLiteral("%1:%2").arg(arguments.at(0).toLongLong()).arg(arguments.at(1).toLongLong()));
    return pairs.join(QLatin1Char(' '));
}

} // namespace

class RoomsDisplayNamesWatcherTest : public QObject
{
    Q_OBJECT

private slots:
    // A public room shows its name, else its members; a private room the
    // members but the viewer; a room with nobody to list its id.
    void names_data()
    {
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<qint64>("viewerId");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");

        // An empty log expects that composing the name logs nothing, even where the answer falls
        // back to the room id.
        const QStringList none;
        // The casts are needed: QTest checks a streamed value against the column's type, and a
        // plain 10 would be an int. Viewer 3 is not a member of room 10 and still gets its name.
        QTest::newRow("public room by name") << qint64(10) << qint64(3) << "room10" << none;
        QTest::newRow("public room named with blanks, viewer listed")
            << qint64(11) << qint64(1) << "First1 Last1, First2 Last2" << none;
        // This row and the next ask about the same room and expect different names, so an answer
        // kept per room instead of per room and viewer would fail the second check of one of them
        // or mix up updates().
        QTest::newRow("private room, one viewer") << qint64(20) << qint64(1) << "First2 Last2" << none;
        QTest::newRow("private room, the other") << qint64(20) << qint64(2) << "First1 Last1" << none;
        // Both this room and the missing one answer with their id. The log tells them apart: a
        // room that exists but has nobody to list is no error.
        QTest::newRow("private room, viewer alone") << qint64(21) << qint64(1) << "21" << none;
        QTest::newRow("missing room") << qint64(77) << qint64(1) << "77"
                                      << QStringList{"critical Room not found by roomId=77."};
    }

    void names()
    {
        QFETCH(qint64, roomId);
        QFETCH(qint64, viewerId);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);

        PermissionsFixture fixture;
        rdnwFill(fixture);
        RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(fixture.engine);
        {
            // The block ends the first capture before the second begins, so the critical line for
            // room 77 counts for the first call alone.
            LogCapture capture;
            QCOMPARE(watcher->roomDisplayName(roomId, viewerId), expected);
            QCOMPARE(capture.lines(), log);
        }
        // Kept: the second answer reads nothing and logs nothing.
        LogCapture capture;
        // For room 77 this means the fallback "77" is kept too: asking again must not log the
        // critical line a second time.
        QCOMPARE(watcher->roomDisplayName(roomId, viewerId), expected);
        QCOMPARE(capture.lines(), QStringList());
    }

    // Full names are personal details: a viewer without the right to see
    // them reads members by their user names; an active administrator holds
    // the right whatever the permissions say.
    void namesFollowTheRightToSeePersonalDetails_data()
    {
        // "basic" is the permission text set for everybody, "personal" the one of viewer 1. An
        // empty text leaves that level without an entry.
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QString>("personal");
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<QStringList>("expected");

        const QString denied = QStringLiteral("canSeeOtherUsersPropertiesPersonalDetails=D");
        const QString granted = QStringLiteral("canSeeOtherUsersPropertiesPersonalDetails=G");
        // Both lists follow the order in which the test asks: rooms 10, 11 and 20, as user 1 sees
        // them. Room 10 reads "room10" in both, since a room's own name is no personal detail.
        const QStringList full{"room10", "First1 Last1, First2 Last2", "First2 Last2"};
        const QStringList userNames{"room10", "user1, user2", "user2"};
        QTest::newRow("with the right") << QString() << QString() << false << full;
        QTest::newRow("denied for everybody") << denied << QString() << false << userNames;
        QTest::newRow("denied to the viewer") << QString() << denied << false << userNames;
        // The viewer's own entry outranks the one for everybody; the row above shows the same in
        // the other direction.
        QTest::newRow("granted to the viewer alone") << denied << granted << false << full;
        QTest::newRow("administrator") << denied << denied << true << full;
    }

    void namesFollowTheRightToSeePersonalDetails()
    {
        QFETCH(QString, basic);
        QFETCH(QString, personal);
        QFETCH(bool, isAdmin);
        QFETCH(QStringList, expected);

        PermissionsFixture fixture;
        rdnwFill(fixture);
        // User 1 is written again over the one from rdnwFill(), now with the row's flag and
        // permissions. This comes before the first question, so the test covers composing a name;
        // updates() covers rights that change later.
        fixture.addUser(1, UserStatus::Active, isAdmin, permissions_text::global(personal));
        fixture.setBasicGlobalPermissions(basic);
        RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(fixture.engine);
        QStringList names;
        for (qint64 roomId : {10, 11, 20})
            names.append(watcher->roomDisplayName(roomId, 1));
        QCOMPARE(names, expected);
    }

    // A name of members is cut at the bound, never inside a character, and
    // ends in an ellipsis then; a name at the bound stays whole. The viewer,
    // user 1 ("First1 Last1"), is a member too.
    void longNamesAreCut_data()
    {
        QTest::addColumn<bool>("isPrivate");
        QTest::addColumn<QStringList>("nicknames");
        QTest::addColumn<QString>("expected");

        // The bound counts UTF-8 bytes, not QChars. The two agree just for ASCII text, which is
        // why the rows with wider characters work out their lengths separately.
        const qsizetype bound = RoomsDisplayNamesWatcher::MaxComposedNameBytes;
        // The ellipsis is one QChar but three bytes in UTF-8, so a cut name has bound - 3 bytes
        // left for its text.
        const QString ellipsis(QChar(0x2026));
        QStringList members;
        // Padding to four digits makes each nickname ten ASCII characters, so listed.left() below
        // cuts at a byte count. Of the 253 bytes, "First1 Last1, " takes 14 and nineteen members
        // with separators take 228; the last 11 hold "Member0020,". The expected name thus ends in
        // a comma and the ellipsis: separators are not trimmed.
        for (int i = 1; i <= 1000; ++i)
            members.append(QStringLiteral("Member%1").arg(i, 4, 10, QLatin1Char('0')));
        const QString listed = QStringLiteral("First1 Last1, ") + members.join(QStringLiteral(", "));
        QTest::newRow("public room of a thousand members")
            << false << members << listed.left(bound - 3) + ellipsis;
        // The room is private so that user 1 is left out and the single nickname is the whole
        // name, which gives exact control over its length.
        QTest::newRow("a name at the bound") << true << QStringList{QString(bound, QLatin1Char('n'))}
                                             << QString(bound, QLatin1Char('n'));
        // One byte too many costs four: 253 letters stay, and with the ellipsis the name is
        // exactly at the bound again.
        QTest::newRow("a byte past the bound") << true << QStringList{QString(bound + 1, QLatin1Char('n'))}
                                               << QString(bound - 3, QLatin1Char('n')) + ellipsis;
        // 253 bytes are left before the ellipsis: 126 two-byte characters.
        QTest::newRow("two-byte characters") << true << QStringList{QString(200, QChar(0xe9))}
                                             << QString(126, QChar(0xe9)) + ellipsis;
        // One such character is four bytes in UTF-8 and two QChars, a surrogate pair that a cut
        // must not split. 63 of them take 252 bytes; with the ellipsis that makes 255, and the
        // byte left over stays unused.
        const QString face = QString::fromUtf8("\xf0\x9f\x98\x80");
        QTest::newRow("four-byte characters") << true << QStringList{face.repeated(100)}
                                              << face.repeated(63) + ellipsis;
    }

    void longNamesAreCut()
    {
        QFETCH(bool, isPrivate);
        QFETCH(QStringList, nicknames);
        QFETCH(QString, expected);

        PermissionsFixture fixture;
        fixture.addUser(1);
        constexpr qint64 roomId = 30;
        // The empty name makes the public room fall back to its members; a private room lists them
        // anyway.
        fixture.storage->roomDao()->insertOrReplaceRoom(rdnwRoom(roomId, isPrivate ? RoomType::Private : RoomType::Public, QString()));
        fixture.addMember(1, roomId);
        for (qsizetype i = 0; i < nicknames.size(); ++i) {
            // Ids start at 100 to stay clear of user 1, and they rise with the list, so the
            // members are expected in the order of nicknames.
            fixture.storage->userDao()->insertOrReplaceUser(rdnwUser(100 + i, nicknames.at(i)));
            fixture.addMember(100 + i, roomId);
        }
        RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(fixture.engine);
        const QString name = watcher->roomDisplayName(roomId, 1);
        QCOMPARE(name, expected);
        // Measured in UTF-8, since size() of the QString would let a name of two-byte characters
        // through at twice the bound.
        QVERIFY(name.toUtf8().size() <= RoomsDisplayNamesWatcher::MaxComposedNameBytes);
        // Composed again for a change, the cut name stays the same.
        QSignalSpy spy(watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);
        // User 1 is written with the same names as before. The new result has to be cut before it
        // is compared with the kept one, or a long name would be announced although nothing
        // visible changed.
        fixture.engine->userEngine()->updateUser(rdnwUser(1, QString()));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(watcher->roomDisplayName(roomId, 1), expected);
    }

    // Kept names follow users, rooms and memberships; each name that changes
    // is announced once, names nobody asked for never.
    void updates_data()
    {
        // Signals are expected in the order of emission and names in the order of RdnwViewed:
        // 10:1, 10:2, 11:1, 20:1, 20:2, 21:1.
        QTest::addColumn<NamesWrite>("write");
        QTest::addColumn<QString>("expectedSignals");
        QTest::addColumn<QStringList>("namesAfter");

        // 20:2 is not announced because viewer 2 does not see themselves there, and 11:2 is not
        // because nobody asked for it. "Bee" stays behind "First1 Last1", so members are not
        // sorted by their shown names. The lambda is wrapped in NamesWrite to match the column's
        // type.
        QTest::newRow("a member's nickname") << NamesWrite([](F &f) {
            f.engine->userEngine()->updateUser(rdnwUser(2, QStringLiteral("Bee")));
        }) << "11:1 20:1"
           << QStringList{"room10", "room10", "First1 Last1, Bee", "Bee", "First1 Last1", "21"};
        QTest::newRow("a user written unchanged") << NamesWrite([](F &f) {
            f.engine->userEngine()->updateUser(rdnwUser(2, QString()));
        }) << "" << QStringList{"room10", "room10", "First1 Last1, First2 Last2", "First2 Last2", "First1 Last1", "21"};
        QTest::newRow("public room renamed") << NamesWrite([](F &f) {
            f.engine->roomEngine()->updateRoom(rdnwRoom(10, RoomType::Public, QStringLiteral("Team")));
        }) << "10:1 10:2" << QStringList{"Team", "Team", "First1 Last1, First2 Last2", "First2 Last2", "First1 Last1", "21"};
        // A room that loses its name changes over to its members, so from then on it depends on
        // their names as room 11 does.
        QTest::newRow("public room name blanked") << NamesWrite([](F &f) {
            f.engine->roomEngine()->updateRoom(rdnwRoom(10, RoomType::Public, QString()));
        }) << "10:1 10:2"
           << QStringList{"First1 Last1, First2 Last2", "First1 Last1, First2 Last2", "First1 Last1, First2 Last2",
                          "First2 Last2", "First1 Last1", "21"};
        // Here 20:2 changes as well, since the right is taken from both viewers; in the next row
        // viewer 2 keeps it and goes on reading "First1 Last1".
        QTest::newRow("right to see full names taken from everybody") << NamesWrite([](F &f) {
            f.setBasicGlobalPermissions(QStringLiteral("canSeeOtherUsersPropertiesPersonalDetails=D"));
        }) << "11:1 20:1 20:2" << QStringList{"room10", "room10", "user1, user2", "user2", "user1", "21"};
        QTest::newRow("right to see full names taken from a viewer") << NamesWrite([](F &f) {
            f.engine->userEngine()->updateUser(
                F::user(1, UserStatus::Active, false,
                        permissions_text::global(QStringLiteral("canSeeOtherUsersPropertiesPersonalDetails=D"))));
        }) << "11:1 20:1" << QStringList{"room10", "room10", "user1, user2", "user2", "First1 Last1", "21"};
        QTest::newRow("member joins a room shown by its members") << NamesWrite([](F &f) {
            f.engine->userToRoomRelationEngine()->createUserToRoomRelation(F::member(3, 11));
        }) << "11:1" << QStringList{"room10", "room10", "First1 Last1, First2 Last2, First3 Last3", "First2 Last2",
                                    "First1 Last1", "21"};
        // Viewer 1 is left with nobody to list and sees the id. Viewer 2 is told nothing about a
        // room they left; asked again, the name is composed from the remaining member, "First1
        // Last1".
        QTest::newRow("member leaves a private room") << NamesWrite([](F &f) {
            f.engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(2, 20);
        }) << "20:1" << QStringList{"room10", "room10", "First1 Last1, First2 Last2", "20", "First1 Last1", "21"};
    }

    void updates()
    {
        QFETCH(NamesWrite, write);
        QFETCH(QString, expectedSignals);
        QFETCH(QStringList, namesAfter);

        PermissionsFixture fixture;
        rdnwFill(fixture);
        RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(fixture.engine);
        // The answers are dropped on purpose: asking is what makes the watcher keep these six
        // names and follow them.
        for (const auto &[roomId, viewerId] : RdnwViewed)
            watcher->roomDisplayName(roomId, viewerId);
        QSignalSpy spy(watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);
        write(fixture);
        // Compared right after the write without running the event loop, so the signals have to be
        // emitted before the write call returns.
        QCOMPARE(rdnwSignals(spy), expectedSignals);
        QStringList names;
        for (const auto &[roomId, viewerId] : RdnwViewed)
            names.append(watcher->roomDisplayName(roomId, viewerId));
        QCOMPARE(names, namesAfter);
    }

    // A deleted room's names go unannounced; asked again, it is missing.
    void deletedRoomIsForgotten()
    {
        PermissionsFixture fixture;
        rdnwFill(fixture);
        RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(fixture.engine);
        QCOMPARE(watcher->roomDisplayName(10, 1), QStringLiteral("room10"));
        QSignalSpy spy(watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);
        // The kept "room10" must go with the room. Otherwise the question below would still be
        // answered with it and the critical line would be missing.
        fixture.engine->roomEngine()->deleteRoomByRoomId(10);
        QCOMPARE(spy.count(), 0);
        LogCapture capture;
        QCOMPARE(watcher->roomDisplayName(10, 1), QStringLiteral("10"));
        QCOMPARE(capture.lines(), QStringList{"critical Room not found by roomId=10."});
        // A room made again under the id shows its own name.
        fixture.engine->roomEngine()->createRoom(rdnwRoom(10, RoomType::Public, QStringLiteral("Team")),
                                                 UserToRoomRelationSet(QList<UserToRoomRelation>{F::member(1, 10), F::member(2, 10)}));
        // The fallback "10" was answered while the room was missing; creating the room has to
        // replace it, or viewer 1 would go on seeing the id.
        QCOMPARE(watcher->roomDisplayName(10, 1), QStringLiteral("Team"));
    }

    // Names are kept for members alone: users who join a room, look at its
    // name and go, by leaving or by their deletion, leave none behind, and
    // the names of those who stay go on following the room.
    void namesOfViewersWhoGoAreForgotten_data()
    {
        QTest::addColumn<ViewerLeave>("leave");

        QTest::newRow("leaves the room") << ViewerLeave([](F &f, qint64 userId) {
            f.engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(userId, 11);
        });
        // The user is deleted while still a member of room 11, so the deletion alone has to drop
        // the name; no separate leave comes before it.
        QTest::newRow("is deleted") << ViewerLeave([](F &f, qint64 userId) {
            f.engine->userEngine()->deleteUserByUserId(userId);
        });
    }

    void namesOfViewersWhoGoAreForgotten()
    {
        QFETCH(ViewerLeave, leave);

        PermissionsFixture fixture;
        rdnwFill(fixture);
        RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(fixture.engine);
        for (const auto &[roomId, viewerId] : RdnwViewed)
            watcher->roomDisplayName(roomId, viewerId);
        // Taken after the six questions and compared as a difference, so the test does not depend
        // on how the watcher counts them.
        const qsizetype kept = watcher->keptNameCount();
        // 200 users come and go in turn; one name left behind by each would raise the count by
        // 200.
        for (qint64 userId = 100; userId < 300; ++userId) {
            fixture.addUser(userId);
            fixture.engine->userToRoomRelationEngine()->createUserToRoomRelation(F::member(userId, 11));
            // arg() fills both %1 with the same id: for user 100 the name ends in "First100
            // Last100". The two users before them have already gone from the list or were there
            // from the start.
            QCOMPARE(watcher->roomDisplayName(11, userId),
                     QStringLiteral("First1 Last1, First2 Last2, First%1 Last%1").arg(userId));
            leave(fixture, userId);
        }
        QCOMPARE(watcher->keptNameCount(), kept);
        QCOMPARE(watcher->roomDisplayName(11, 1), QStringLiteral("First1 Last1, First2 Last2"));
        // A last join proves that dropping the visitors' names did not stop the kept name of
        // viewer 1 from being updated.
        fixture.engine->userToRoomRelationEngine()->createUserToRoomRelation(F::member(3, 11));
        QCOMPARE(watcher->roomDisplayName(11, 1), QStringLiteral("First1 Last1, First2 Last2, First3 Last3"));
    }

    // A room made in a turn whose COMMIT fails on a full disk goes with the
    // turn, and its id is handed out again: the next room of that id shows
    // its own members, not those of the room that was never stored.
    void namesOfATurnLostAreForgotten()
    {
        PermissionsFixture fixture;
        rdnwFill(fixture);
        // User 4 is added before the first turn is stored, so the turn lost below does not take
        // them along.
        fixture.addUser(4);
        RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(fixture.engine);
        RoomEngine *rooms = fixture.engine->roomEngine();
        QSignalSpy stored(fixture.engine, &Engine::writeTransactionStored);
        // Waits until the writes of the set-up are stored, so that the failing turn holds nothing
        // but the new room.
        QTRY_COMPARE(stored.size(), 1);
        qint64 lostRoomId = 0;
        {
            FileSizeLimit full(4096);
            rooms->createPrivateRoom(1, 3);
            lostRoomId = rooms->findPrivateRoomByUserIds(1, 3).roomId();
            // Asked while the room exists just in the open turn. This makes the watcher keep a
            // name that the failed COMMIT must take back.
            QCOMPARE(watcher->roomDisplayName(lostRoomId, 1), QStringLiteral("First3 Last3"));
            // The wait runs the event loop, which lets the turn end. It stays inside the block
            // because the limit must still hold when the COMMIT comes.
            QTRY_COMPARE(stored.size(), 2);
        }
        // The second argument of the signal tells whether the turn was stored; false confirms that
        // the COMMIT did fail.
        QCOMPARE(stored.at(1).at(1).toBool(), false);
        QVERIFY(rooms->findRoomByRoomId(lostRoomId).isNull());
        rooms->createPrivateRoom(1, 4);
        // Without the same id the checks below would prove nothing, as a fresh id could not meet a
        // name left from the lost room.
        QCOMPARE(rooms->findPrivateRoomByUserIds(1, 4).roomId(), lostRoomId);
        QCOMPARE(watcher->roomDisplayName(lostRoomId, 1), QStringLiteral("First4 Last4"));
        QCOMPARE(watcher->roomDisplayName(lostRoomId, 4), QStringLiteral("First1 Last1"));
    }

    // Room 10, named, of users 1..60, whose title users 1..3 hold: members
    // joining, leaving or renamed one by one leave it alone and read none
    // of its members (each read all of them, a room of 20,000 gaining as
    // many members 4 * 10^8 steps); a rename of the room itself is told.
    void namedRoomsReadNoMembersForMembersChanges_data()
    {
        QTest::addColumn<MemberChange>("change");
        QTest::addColumn<QString>("title");

        // Users 61..100 exist from the set-up but are not members yet, so each change is a real
        // join.
        QTest::newRow("members join") << MemberChange([](Engine *engine, qint64 n) {
            engine->userToRoomRelationEngine()->createUserToRoomRelation(F::member(n, 10));
        }) << "room10";
        // n - 50 runs over 11..50: all members of the room, and none of them one of the viewers
        // 1..3, whose kept names would go with them.
        QTest::newRow("members leave") << MemberChange([](Engine *engine, qint64 n) {
            engine->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(n - 50, 10);
        }) << "room10";
        // The same member gets forty different nicknames, "Nick61" to "Nick100", so no write is
        // skipped for being unchanged.
        QTest::newRow("a member renamed") << MemberChange([](Engine *engine, qint64 n) {
            engine->userEngine()->updateUser(rdnwUser(4, QStringLiteral("Nick%1").arg(n)));
        }) << "room10";
        QTest::newRow("the room renamed") << MemberChange([](Engine *engine, qint64 n) {
            engine->roomEngine()->updateRoom(rdnwRoom(10, RoomType::Public, QStringLiteral("Team%1").arg(n)));
        }) << "Team100";
    }

    void namedRoomsReadNoMembersForMembersChanges()
    {
        QFETCH(MemberChange, change);
        QFETCH(QString, title);

        // Declared before the engine, so it is destroyed after it: the folder is removed once the
        // engine that uses its database file is gone.
        QTemporaryDir folder;
        MembersCountingEngine engine(folder.filePath(QStringLiteral("corvan.db")));
        QList<UserToRoomRelation> members;
        for (qint64 userId = 1; userId <= 100; ++userId) {
            engine.userEngine()->createUser(rdnwUser(userId, QString()));
            if (userId <= 60)
                members.append(F::member(userId, 10));
        }
        engine.roomEngine()->createRoom(rdnwRoom(10, RoomType::Public, QStringLiteral("room10")),
                                        UserToRoomRelationSet(members));
        RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(&engine);
        for (qint64 viewerId : {1, 2, 3})
            QCOMPARE(watcher->roomDisplayName(10, viewerId), QStringLiteral("room10"));
        QSignalSpy spy(watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);
        // Read after the first three answers, so members read during set-up do not count against
        // the changes.
        const qsizetype readBefore = engine.roomMemberIds();

        for (qint64 n = 61; n <= 100; ++n)
            change(&engine, n);
        // The rows differ in what they expect, and the title tells them apart: just the rename of
        // the room should announce anything, and the count of members read is not checked for it.
        const bool isRenamed = title != QLatin1String("room10");
        if (!isRenamed)
            QCOMPARE(engine.roomMemberIds() - readBefore, 0);
        // Forty renames told to three viewers make 120 signals, one per rename and viewer; changes
        // of members make none.
        QCOMPARE(spy.size(), isRenamed ? 40 * 3 : 0);
        for (qint64 viewerId : {1, 2, 3})
            QCOMPARE(watcher->roomDisplayName(10, viewerId), title);
    }

    void oneWatcherPerEngine()
    {
        PermissionsFixture first;
        // Both engines are alive at the same time, so the two watchers compared below cannot share
        // an address by reuse.
        PermissionsFixture second;
        RoomsDisplayNamesWatcher *watcher = RoomsDisplayNamesWatcher::instance(first.engine);
        QCOMPARE(RoomsDisplayNamesWatcher::instance(first.engine), watcher);
        QVERIFY(RoomsDisplayNamesWatcher::instance(second.engine) != watcher);
        // As a child of its engine in the QObject tree, the watcher is deleted with the engine;
        // callers must not delete it or use it afterwards.
        QCOMPARE(watcher->parent(), first.engine);
        QCOMPARE(watcher->objectName(), QStringLiteral("RoomsDisplayNamesWatcher::instance"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp, so the moc output has to be included below,
// after the class definition.
CORVAN_TEST_APPLICATION_MAIN(RoomsDisplayNamesWatcherTest)
#include "RoomsDisplayNamesWatcherTest.moc"
