/*
 * Tables for the rules on rooms: moderating, reading, pinning, adding and removing users, and
 * deleting. Rows share one population of users and rooms, built afresh in a new fixture for each
 * row, and small factories turn ids into a function that builds the watcher. The shared check()
 * evaluates the watcher and its clone and compares answer, explanation and log. A last test keeps
 * one watcher alive to show which engine writes make it look again.
 */
#include "AddUserToPublicRoomPermissionWatcher.h"
#include "AddUserToPublicRoomsPermissionWatcher.h"
#include "CanUserSelfAddToRoomPermissionWatcher.h"
#include "CanUserSelfRemoveFromRoomPermissionWatcher.h"
#include "DeleteRoomPermissionWatcher.h"
#include "ModeratePublicRoomPermissionWatcher.h"
#include "PermissionWatcherCases.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "RemoveUserFromPublicRoomPermissionWatcher.h"
#include "SetPublicRoomModeratorPermissionWatcher.h"
#include "SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"

#include <QSignalSpy>

using permission_watcher_cases::denied;
using permission_watcher_cases::granted;

namespace {

// The two arg() calls fill %1 and then %2, so user comes before room: roomMembership(9, 10) ends
// in "userId=9 and roomId=10." Depending on the rule, this text is expected as explanation or as
// log line.
QString roomMembership(qint64 userId, qint64 roomId)
{
    return QStringLiteral("UserToRoomRelation not found by userId=%1 and roomId=%2.").arg(userId).arg(roomId);
}

const QString StatusNotActive = QStringLiteral("UserStatus must be active.");
// Room 77 is never added by rooms(), so rows use it as the missing room; user 99 plays the same
// part among the users.
const QString RoomMissing = QStringLiteral("Room not found by roomId=77.");

// Public room 10 (nobody may add himself, nobody may leave by himself):
// plain member 1, moderator 2, suspended member 4, administrator 8. Public
// room 11 lets users add and remove themselves: member 5. Private room 20:
// users 1 and 3 and administrator 8. User 3 and administrator 9 belong to
// no public room; user 6 and suspended administrator 7 to none at all.
Setup rooms()
{
    // Returns a function and writes nothing yet: check() applies it to the fixture of the current
    // row, so no row sees what another has written. Many rows depend on who is in which room, so a
    // changed membership here can alter the expected answer of tables far below.
    return [](PermissionsFixture &f) {
        for (qint64 userId : {1, 2, 3, 5, 6})
            f.addUser(userId);
        f.addUser(4, UserStatus::Suspended);
        f.addAdmin(7, UserStatus::Suspended);
        f.addAdmin(8);
        f.addAdmin(9);
        f.addRoom(10);
        f.addRoom(11, RoomType::Public, {}, true, true);
        f.addRoom(20, RoomType::Private);
        f.addMember(1, 10);
        f.addModerator(2, 10);
        f.addMember(4, 10);
        f.addMember(8, 10);
        f.addMember(5, 11);
        f.addMember(1, 20);
        f.addMember(3, 20);
        f.addMember(8, 20);
    };
}

// The same with user 6 as a second moderator of room 10.
Setup roomsWithTwoModerators()
{
    return [](PermissionsFixture &f) {
        // The first call makes the set-up, the second applies it to this fixture; user 6 has no
        // room before the next line.
        rooms()(f);
        f.addModerator(6, 10);
    };
}

// Serves the watchers whose constructor takes room, requester, engine and parent in that order.
// The ids are captured by value because the lambda runs long after this function has returned.
template<typename Watcher>
MakeWatcher inRoom(qint64 roomId, qint64 requester)
{
    return [=](Engine *e) { return new Watcher(roomId, requester, e, nullptr); };
}

// The requester comes first here but after the flag in the constructor. setModeratorWatcher(2, 1,
// true) reads as "user 2 makes user 1 a moderator", in room 10 unless told otherwise.
MakeWatcher setModeratorWatcher(qint64 requester, qint64 userId, bool isModerator, qint64 roomId = 10)
{
    return [=](Engine *e) {
        return new SetPublicRoomModeratorPermissionWatcher(roomId, userId, isModerator, requester, e, nullptr);
    };
}

MakeWatcher addUserWatcher(qint64 requester, qint64 userId, qint64 roomId = 10, bool skipUserExistenceCheck = false)
{
    return [=](Engine *e) {
        return new AddUserToPublicRoomPermissionWatcher(userId, roomId, requester, e, skipUserExistenceCheck, nullptr);
    };
}

MakeWatcher addUserToRoomsWatcher(qint64 requester, qint64 userId, const QList<qint64> &roomIds)
{
    return [=](Engine *e) {
        return new AddUserToPublicRoomsPermissionWatcher(userId, roomIds, requester, e, false, nullptr);
    };
}

MakeWatcher removeUserWatcher(qint64 requester, qint64 userId, qint64 roomId = 10)
{
    return [=](Engine *e) { return new RemoveUserFromPublicRoomPermissionWatcher(userId, roomId, requester, e, nullptr); };
}

// The level goes in front of the text, in the form the captured lines have, and the result is a
// list of one line.
QStringList critical(const QString &text)
{
    return {QStringLiteral("critical ") + text};
}

} // namespace

class RoomRightsPermissionWatchersTest : public QObject
{
    Q_OBJECT

private slots:
    void moderate_data()
    {
        // Rows that pass no log expect an empty one, so each of them also states that the rule
        // evaluates silently.
        permission_watcher_cases::addColumns();
        using W = ModeratePublicRoomPermissionWatcher;
        granted("moderator", rooms(), inRoom<W>(10, 2));
        granted("administrator member", rooms(), inRoom<W>(10, 8));
        denied("plain member", rooms(), inRoom<W>(10, 1), QStringLiteral("Moderator or admin rights required"));
        // Administrator 9 is refused for lack of membership, while administrator 8, who is a
        // member, passes: here the administrator's right counts only inside the room.
        denied("administrator, no member", rooms(), inRoom<W>(10, 9), roomMembership(9, 10));
        denied("no member", rooms(), inRoom<W>(10, 3), roomMembership(3, 10));
        // User 8 is an administrator and a member of room 20, so only the type of the room is left
        // to refuse him.
        denied("private room", rooms(), inRoom<W>(20, 8), QStringLiteral("The meeting room type expected."));
        denied("missing room", rooms(), inRoom<W>(77, 8), RoomMissing);
        denied("suspended member", rooms(), inRoom<W>(10, 4), StatusNotActive);
        // Both conditions fail, as user 7 is suspended and room 77 does not exist. The status is
        // reported, which fixes the order: requester first, then room.
        denied("suspended administrator before his room", rooms(), inRoom<W>(77, 7), StatusNotActive);
        denied("missing requester", rooms(), inRoom<W>(10, 99), QStringLiteral("User not found by userId=99."));
    }
    void moderate() { permission_watcher_cases::check(); }

    void readContent_data()
    {
        permission_watcher_cases::addColumns();
        using W = ReadRoomContentPermissionWatcher;
        granted("member", rooms(), inRoom<W>(10, 1));
        granted("member of a private room", rooms(), inRoom<W>(20, 3));
        // Unlike moderating, reading asks for membership only, so suspended user 4 still passes.
        granted("suspended member", rooms(), inRoom<W>(10, 4));
        denied("no member", rooms(), inRoom<W>(10, 3), roomMembership(3, 10));
        denied("administrator, no member", rooms(), inRoom<W>(10, 9), roomMembership(9, 10));
    }
    void readContent() { permission_watcher_cases::check(); }

    void setModerator_data()
    {
        permission_watcher_cases::addColumns();
        granted("moderator appoints a member", rooms(), setModeratorWatcher(2, 1, true));
        granted("administrator member appoints", rooms(), setModeratorWatcher(8, 1, true));
        // User 2 may give up the role because user 6 remains as moderator; with the plain rooms()
        // set-up the same request is refused in the last row.
        granted("one of two moderators steps down", roomsWithTwoModerators(), setModeratorWatcher(2, 2, false));
        granted("moderator dismisses another", roomsWithTwoModerators(), setModeratorWatcher(2, 6, false));
        denied("administrator, no member", rooms(), setModeratorWatcher(9, 1, true), roomMembership(9, 10));
        denied("plain member", rooms(), setModeratorWatcher(1, 1, true),
               QStringLiteral("Room moderator or Admin privilege required"));
        denied("private room", rooms(), setModeratorWatcher(8, 1, true, 20),
               QStringLiteral("Cannot set moderator for private room."));
        denied("target no member", rooms(), setModeratorWatcher(2, 3, true), roomMembership(3, 10));
        // User 2 is requester and target at once, so his right to appoint is beyond doubt and only
        // the unchanged state can cause the refusal.
        denied("already moderator", rooms(), setModeratorWatcher(2, 2, true),
               QStringLiteral("The target user is already moderator"));
        denied("already not moderator", rooms(), setModeratorWatcher(2, 1, false),
               QStringLiteral("The target user is already not moderator"));
        denied("the last moderator", rooms(), setModeratorWatcher(2, 2, false),
               QStringLiteral("Cannot disable the last moderator in this room."));
    }
    void setModerator() { permission_watcher_cases::check(); }

    void pinnedArchivedOrMuted_data()
    {
        permission_watcher_cases::addColumns();
        using W = SetRoomPinnedOrArchivedOrMutedPermissionWatcher;
        granted("member", rooms(), inRoom<W>(10, 1));
        granted("member of a private room", rooms(), inRoom<W>(20, 3));
        // The reason goes to the log and the explanation stays empty, the reverse of the reading
        // and moderating rules. A clone evaluates for itself, so check() expects the line from it
        // again.
        denied("no member", rooms(), inRoom<W>(10, 9), QString(), critical(roomMembership(9, 10)));
        denied("missing room", rooms(), inRoom<W>(77, 1), QString(), critical(RoomMissing));
    }
    void pinnedArchivedOrMuted() { permission_watcher_cases::check(); }

    void addUser_data()
    {
        permission_watcher_cases::addColumns();
        granted("moderator adds a user", rooms(), addUserWatcher(2, 3));
        granted("administrator member adds a user", rooms(), addUserWatcher(8, 3));
        // User 3 is no member of room 11 and passes only because he adds himself; the next row
        // keeps the requester and the room, changes the target to user 6 and is refused.
        granted("a user adds himself where users may add themselves", rooms(), addUserWatcher(3, 3, 11));
        denied("a user adds somebody else where users may add themselves", rooms(), addUserWatcher(3, 6, 11));
        denied("a member adds somebody else where users may add themselves", rooms(), addUserWatcher(5, 6, 11));
        denied("plain member", rooms(), addUserWatcher(1, 3));
        // Room 10 does not let users add themselves and user 9 is not in it, yet he passes because
        // the self-add rule grants administrators, as selfAdd_data() also shows.
        granted("administrator, no member, by the self-add right", rooms(), addUserWatcher(9, 3));
        denied("already a member", rooms(), addUserWatcher(2, 1), QStringLiteral("User is already in Room"));
        denied("missing user", rooms(), addUserWatcher(2, 99), QStringLiteral("User is not exists"));
        // The same missing user as in the row above; with the check skipped, nothing else stands
        // in the way of moderator 2.
        granted("missing user, not looked up", rooms(), addUserWatcher(2, 99, 10, true));
        denied("private room", rooms(), addUserWatcher(8, 6, 20));
        denied("missing room", rooms(), addUserWatcher(9, 6, 77));
    }
    void addUser() { permission_watcher_cases::check(); }

    void addUserToRooms_data()
    {
        permission_watcher_cases::addColumns();
        granted("every room", rooms(), addUserToRoomsWatcher(8, 3, {11, 10}));
        // With an empty list there is no room to refuse, so even plain member 1 is granted.
        granted("no room", rooms(), addUserToRoomsWatcher(1, 3, {}));
        // Room 11 passes, room 10 refuses because user 1 is already there, and room 20 would
        // refuse without an explanation. The text expected is that of room 10, so the first
        // refusal in list order is the answer.
        denied("the first refusal", rooms(), addUserToRoomsWatcher(8, 1, {11, 10, 20}),
               QStringLiteral("User is already in Room"));
        denied("refused before a room that would pass", rooms(), addUserToRoomsWatcher(1, 3, {10, 11}));
    }
    void addUserToRooms() { permission_watcher_cases::check(); }

    void removeUser_data()
    {
        permission_watcher_cases::addColumns();
        granted("moderator removes a member", rooms(), removeUserWatcher(2, 1));
        granted("administrator member removes a member", rooms(), removeUserWatcher(8, 1));
        granted("leaving where users may leave", rooms(), removeUserWatcher(5, 5, 11));
        granted("one of two moderators leaves", roomsWithTwoModerators(), removeUserWatcher(2, 2));
        // User 4 belongs to room 10, so the refusal comes from the requester's lack of rights and
        // not from a missing membership of the target.
        denied("plain member removes another", rooms(), removeUserWatcher(1, 4));
        denied("leaving where users may not leave", rooms(), removeUserWatcher(1, 1));
        denied("the last moderator leaves", rooms(), removeUserWatcher(2, 2),
               QStringLiteral("Removing last Moderator from Public Room is forbidden"));
        // An administrator's right does not override the rule that a public room keeps a
        // moderator: user 2 is the only one in room 10.
        denied("the last moderator removed", rooms(), removeUserWatcher(8, 2),
               QStringLiteral("Removing last Moderator from Public Room is forbidden"));
        denied("target no member", rooms(), removeUserWatcher(2, 3), roomMembership(3, 10));
    }
    void removeUser() { permission_watcher_cases::check(); }

    void deleteRoom_data()
    {
        permission_watcher_cases::addColumns();
        using W = DeleteRoomPermissionWatcher;
        // User 9 is not in room 10; for deleting, unlike moderating, an active administrator needs
        // no membership.
        granted("administrator, any room", rooms(), inRoom<W>(10, 9));
        granted("member of a private room", rooms(), inRoom<W>(20, 3));
        granted("moderator of a public room", rooms(), inRoom<W>(10, 2));
        // A member of a public room without the moderator role ends in a refusal that names the
        // room type, whereas plain membership is enough in private room 20.
        denied("plain member of a public room", rooms(), inRoom<W>(10, 1), QStringLiteral("Unhandled RoomType:Public"));
        denied("no member", rooms(), inRoom<W>(11, 3), roomMembership(3, 11));
        // The administrator's right does not hide a missing room: the room is still looked up and
        // reported.
        denied("missing room", rooms(), inRoom<W>(77, 9), RoomMissing);
        denied("suspended administrator", rooms(), inRoom<W>(10, 7), StatusNotActive);
        denied("missing requester", rooms(), inRoom<W>(10, 99), QStringLiteral("User not found by userId=99."));
    }
    void deleteRoom() { permission_watcher_cases::check(); }

    void selfAdd_data()
    {
        permission_watcher_cases::addColumns();
        using W = CanUserSelfAddToRoomPermissionWatcher;
        granted("room lets users in", rooms(), inRoom<W>(11, 3));
        granted("administrator", rooms(), inRoom<W>(10, 9));
        denied("room keeps users out", rooms(), inRoom<W>(10, 3));
        // The same request as administrator 9 makes above, but user 7 is suspended and so counts
        // as a plain user in a room that keeps users out.
        denied("suspended administrator", rooms(), inRoom<W>(10, 7));
        denied("private room", rooms(), inRoom<W>(20, 9), QStringLiteral("Only RoomType::Public is allowed"));
        denied("missing room", rooms(), inRoom<W>(77, 9), RoomMissing);
    }
    void selfAdd() { permission_watcher_cases::check(); }

    void selfRemove_data()
    {
        permission_watcher_cases::addColumns();
        using W = CanUserSelfRemoveFromRoomPermissionWatcher;
        granted("room lets users go", rooms(), inRoom<W>(11, 5));
        granted("moderator", rooms(), inRoom<W>(10, 2));
        granted("administrator member", rooms(), inRoom<W>(10, 8));
        // The moderator check runs first and logs the missing membership as critical; the
        // administrator check then grants. The line is expected although the answer is positive.
        granted("administrator, no member, after the moderator check", rooms(), inRoom<W>(10, 9),
                critical(roomMembership(9, 10)));
        denied("room keeps users", rooms(), inRoom<W>(10, 1));
        denied("private room", rooms(), inRoom<W>(20, 1), QStringLiteral("Only RoomType::Public is allowed"));
        denied("missing room", rooms(), inRoom<W>(77, 1), RoomMissing);
    }
    void selfRemove() { permission_watcher_cases::check(); }

    // Kept alive, the pinning watcher looks again only when a membership of
    // its own room is written again.
    void pinnedFollowsMembershipUpdatesOnly()
    {
        PermissionsFixture fixture;
        rooms()(fixture);
        SetRoomPinnedOrArchivedOrMutedPermissionWatcher watcher(10, 1, fixture.engine, nullptr);
        QSignalSpy spy(&watcher, &PermissionWatcher::changed);
        UserToRoomRelationEngine *relations = fixture.engine->userToRoomRelationEngine();
        // Removes the very membership the grant rests on. The watcher does not react to this
        // deletion, so it keeps the answer from its construction.
        relations->deleteUserToRoomRelationByUserIdAndRoomId(1, 10);
        // An update this time, but of room 11, which the watcher also ignores.
        relations->updateUserToRoomRelation(PermissionsFixture::member(5, 11, true));
        QVERIFY(watcher.permission().isGranted());
        QCOMPARE(spy.count(), 0);

        LogCapture capture;
        // The update concerns user 2, but in room 10, and that is enough to evaluate again. Only
        // now is the missing membership of user 1 found, logged and signalled.
        relations->updateUserToRoomRelation(PermissionsFixture::member(2, 10, true));
        QCOMPARE(watcher.permission(), Permission::denied());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(capture.lines(), critical(roomMembership(1, 10)));
    }
};

QTEST_GUILESS_MAIN(RoomRightsPermissionWatchersTest)
#include "RoomRightsPermissionWatchersTest.moc"
