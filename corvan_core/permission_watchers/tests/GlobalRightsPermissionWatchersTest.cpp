/*
 * Checks the watchers whose answer rests on the requester's status, administrator role and global
 * permissions rather than on rights within a room. User 1 is the requester throughout. The setups
 * are functions that wrap one another: users() or admin() adds the people, withRooms() adds shared
 * rooms to that, and withBasic() puts basic permissions underneath. Many rows expect an exact
 * reason, and where several refusals would apply at once, that reason pins down which check comes
 * first.
 */
#include "AdminActionPermissionWatcher.h"
#include "CanRenewWebApiAccessTokenPermissionWatcher.h"
#include "CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"
#include "ClonePublicRoomPermissionWatcher.h"
#include "CreatePrivateRoomPermissionWatcher.h"
#include "CreatePublicRoomPermissionWatcher.h"
#include "PermissionWatcherCases.h"
#include "SearchUserPermissionWatcher.h"

using permission_watcher_cases::denied;
using permission_watcher_cases::granted;
using permissions_text::global;

namespace {

const QString UserStatusMustBeActive = QStringLiteral("UserStatus must be active.");
const QString DeniedByPermissionSettings = QStringLiteral("Denied by permission settings.");

// User 1 asks; user 2 is another plain user.
Setup users(UserStatus status = UserStatus::Active, bool isAdmin = false, const char *personal = "")
{
    // The status, the role and the personal permissions go to user 1 only; user 2 keeps the
    // fixture's defaults.
    return [=](PermissionsFixture &f) {
        f.addUser(1, status, isAdmin, global(QString::fromLatin1(personal)));
        f.addUser(2);
    };
}

Setup admin(UserStatus status = UserStatus::Active)
{
    return users(status, true);
}

// Sets the basic permissions for everybody, then runs the wrapped setup, whose personal
// permissions for user 1 can still override them.
Setup withBasic(const char *basic, const Setup &setup)
{
    return [=](PermissionsFixture &f) {
        f.setBasicGlobalPermissions(QString::fromLatin1(basic));
        setup(f);
    };
}

// Users 1 and 2 share private room 20 and public room 10.
Setup withRooms(const Setup &setup)
{
    // The wrapped setup runs first because the memberships below refer to users 1 and 2, whom it
    // adds.
    return [=](PermissionsFixture &f) {
        setup(f);
        f.addRoom(20, RoomType::Private);
        f.addMember(1, 20);
        f.addMember(2, 20);
        f.addRoom(10);
        f.addMember(1, 10);
        f.addMember(2, 10);
    };
}

// Leaves the fixture without any user, so looking up requester 1 finds nobody.
const Setup Nothing = [](PermissionsFixture &) {};

// The argument is the other user, while the requester stays 1; privateRoomWith(1) is therefore the
// chat with oneself.
MakeWatcher privateRoomWith(qint64 userId)
{
    return [=](Engine *e) { return new CreatePrivateRoomPermissionWatcher(userId, 1, e, nullptr); };
}

const MakeWatcher CreatePublicRoom = [](Engine *e) { return new CreatePublicRoomPermissionWatcher(1, e, nullptr); };

MakeWatcher clonePublicRoom(qint64 roomId)
{
    return [=](Engine *e) { return new ClonePublicRoomPermissionWatcher(roomId, 1, e, nullptr); };
}

const MakeWatcher SearchUser = [](Engine *e) { return new SearchUserPermissionWatcher(1, e, nullptr); };
const MakeWatcher AdminAction = [](Engine *e) { return new AdminActionPermissionWatcher(1, e, nullptr); };

// The argument is the owner of the token and the requester stays 1, so renewTokenOf(1) asks about
// his own.
MakeWatcher renewTokenOf(qint64 userId)
{
    return [=](Engine *e) { return new CanRenewWebApiAccessTokenPermissionWatcher(userId, 1, e, nullptr); };
}

const MakeWatcher SeePersonalDetails = [](Engine *e) {
    return new CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(1, e, nullptr);
};

} // namespace

class GlobalRightsPermissionWatchersTest : public QObject
{
    Q_OBJECT

private slots:
    void createPrivateRoom_data()
    {
        permission_watcher_cases::addColumns();
        const QString WithYourself = QStringLiteral("Private chat with yourself");
        // The requester doesn't even exist here and the reason is still the chat with oneself:
        // that comparison comes before any lookup. The two rows below show the same for the status
        // and the administrator role.
        denied("with oneself, requester missing", Nothing, privateRoomWith(1), WithYourself);
        denied("with oneself, suspended", users(UserStatus::Suspended), privateRoomWith(1), WithYourself);
        denied("with oneself, administrator", admin(), privateRoomWith(1), WithYourself);
        denied("requester missing", Nothing, privateRoomWith(2), QStringLiteral("User not found by userId=1."));
        denied("suspended", users(UserStatus::Suspended), privateRoomWith(2), UserStatusMustBeActive);
        // The status is checked before the role, so being an administrator doesn't help a
        // suspended user.
        denied("suspended administrator", admin(UserStatus::Suspended), privateRoomWith(2), UserStatusMustBeActive);
        denied("being deleted", users(UserStatus::DeletionInProgress), privateRoomWith(2), UserStatusMustBeActive);
        granted("with the right", users(), privateRoomWith(2));
        // User 5 is never added, yet the answer is a grant. An unknown partner is not this
        // watcher's concern.
        granted("the other user is not looked up", users(), privateRoomWith(5));
        granted("a public room shared is no private room", [](PermissionsFixture &f) {
            users()(f);
            f.addRoom(10);
            f.addMember(1, 10);
            f.addMember(2, 10);
        }, privateRoomWith(2));
        denied("the two share a private room", withRooms(users()), privateRoomWith(2));
        // An administrator is exempt both from the limit of one shared private room and, two rows
        // below, from the right itself.
        granted("administrator, although the two share a private room", withRooms(admin()), privateRoomWith(2));
        denied("without the right", withBasic("canCreatePrivateRoom=D", users()), privateRoomWith(2));
        granted("administrator without the right", withBasic("canCreatePrivateRoom=D", admin()), privateRoomWith(2));
        // Everybody is denied by the basic permissions, and the personal G of user 1 wins over
        // them.
        granted("personal grant", withBasic("canCreatePrivateRoom=D", users(UserStatus::Active, false,
                                                                           "canCreatePrivateRoom=G")),
                privateRoomWith(2));
        // The id -1 asks in general, without a certain partner. Users 1 and 2 do share room 20
        // here, but with no partner named this can't refuse; the right itself still counts, as the
        // next row shows.
        granted("with anybody", withRooms(users()), privateRoomWith(-1));
        denied("with anybody, without the right", withBasic("canCreatePrivateRoom=D", users()), privateRoomWith(-1));
    }
    void createPrivateRoom() { permission_watcher_cases::check(); }

    // The create rule has a status text of its own; the clone rule reuses
    // it after checking the room.
    void createOrClonePublicRoom_data()
    {
        permission_watcher_cases::addColumns();
        // Differs from UserStatusMustBeActive only in "User status" for "UserStatus". The two
        // can't be exchanged in the rows below.
        const QString UserStatusMustBeActiveWithBlank = QStringLiteral("User status must be active.");
        denied("requester missing", Nothing, CreatePublicRoom, QStringLiteral("User not found by userId=1."));
        denied("suspended", users(UserStatus::Suspended), CreatePublicRoom, UserStatusMustBeActiveWithBlank);
        denied("suspended administrator", admin(UserStatus::Suspended), CreatePublicRoom,
               UserStatusMustBeActiveWithBlank);
        granted("with the right", users(), CreatePublicRoom);
        denied("without the right", withBasic("canCreatePublicRoom=D", users()), CreatePublicRoom,
               DeniedByPermissionSettings);
        // The reverse of a personal grant: the basic permissions allow it and the personal D of
        // user 1 takes it away, with the same reason as a basic denial.
        denied("personal denial", users(UserStatus::Active, false, "canCreatePublicRoom=D"), CreatePublicRoom,
               DeniedByPermissionSettings);
        granted("administrator without the right", withBasic("canCreatePublicRoom=D", admin()), CreatePublicRoom);
        denied("private right does not do", withBasic("canCreatePublicRoom=D canCreatePrivateRoom=G", users()),
               CreatePublicRoom, DeniedByPermissionSettings);

        denied("clone a missing room", users(), clonePublicRoom(10), QStringLiteral("Room not found by roomId=10."));
        denied("clone a private room", withRooms(users()), clonePublicRoom(20),
               QStringLiteral("Only Public room can be cloned"));
        // User 1 is an active administrator and a member of room 20, so only the type of the room
        // is left to refuse.
        denied("administrator clones a private room", withRooms(admin()), clonePublicRoom(20),
               QStringLiteral("Only Public room can be cloned"));
        // Builds its own setup because withRooms() would make user 1 a member. The administrator
        // role would be enough to create a room, but cloning needs to see the original.
        denied("administrator clones a room he is no member of", [](PermissionsFixture &f) {
            f.addAdmin(1);
            f.addRoom(10);
        }, clonePublicRoom(10), QStringLiteral("UserToRoomRelation not found by userId=1 and roomId=10."));
        granted("member clones", withRooms(users()), clonePublicRoom(10));
        // The room passes, being public and shared, so the reason comes from the create rule. The
        // suspended member in the next row likewise gets that rule's status text.
        denied("member clones without the create right", withBasic("canCreatePublicRoom=D", withRooms(users())),
               clonePublicRoom(10), DeniedByPermissionSettings);
        denied("suspended member clones", withRooms(users(UserStatus::Suspended)), clonePublicRoom(10),
               UserStatusMustBeActiveWithBlank);
        granted("administrator member clones without the create right",
                withBasic("canCreatePublicRoom=D", withRooms(admin())), clonePublicRoom(10));
    }
    void createOrClonePublicRoom() { permission_watcher_cases::check(); }

    void searchUser_data()
    {
        permission_watcher_cases::addColumns();
        denied("requester missing", Nothing, SearchUser, QStringLiteral("User not found by userId=1."));
        denied("suspended administrator", admin(UserStatus::Suspended), SearchUser, UserStatusMustBeActive);
        granted("with both rights", users(), SearchUser);
        // Searching needs one of the two rights to create rooms, not both. This row takes the
        // public one by the basic permissions, the next the private one by a personal denial, and
        // only losing both refuses.
        granted("private rooms only", withBasic("canCreatePublicRoom=D", users()), SearchUser);
        granted("public rooms only", users(UserStatus::Active, false, "canCreatePrivateRoom=D"), SearchUser);
        denied("neither", withBasic("canCreatePublicRoom=D canCreatePrivateRoom=D", users()), SearchUser,
               DeniedByPermissionSettings);
        granted("administrator with neither", withBasic("canCreatePublicRoom=D canCreatePrivateRoom=D", admin()),
                SearchUser);
    }
    void searchUser() { permission_watcher_cases::check(); }

    void adminAction_data()
    {
        permission_watcher_cases::addColumns();
        const QString AdminRightsRequired = QStringLiteral("Admin rights required");
        granted("active administrator", admin(), AdminAction);
        denied("plain user", users(), AdminAction, AdminRightsRequired);
        denied("suspended administrator", admin(UserStatus::Suspended), AdminAction, AdminRightsRequired);
        denied("administrator being deleted", admin(UserStatus::DeletionInProgress), AdminAction,
               AdminRightsRequired);
        // A missing requester gets the same text as a plain user here, not the "User not found" of
        // the watchers above.
        denied("requester missing", Nothing, AdminAction, AdminRightsRequired);
    }
    void adminAction() { permission_watcher_cases::check(); }

    void renewWebApiAccessToken_data()
    {
        permission_watcher_cases::addColumns();
        granted("own token", users(), renewTokenOf(1));
        denied("own token without the right", users(UserStatus::Active, false, "canRenewWebApiAccessToken=D"),
               renewTokenOf(1));
        // The right to renew is granted outright and the answer is still a denial, since it counts
        // only together with the right to change the password.
        denied("own token without the password right",
               users(UserStatus::Active, false, "canChangePassword=D canRenewWebApiAccessToken=G"), renewTokenOf(1));
        denied("another user's token", users(), renewTokenOf(2));
        granted("administrator, another user's token", admin(), renewTokenOf(2));
        granted("administrator without the right", withBasic("canRenewWebApiAccessToken=D", admin()),
                renewTokenOf(1));
        // Another user's token is open to active administrators only, so a suspended one has
        // nothing to fall back on.
        denied("suspended administrator, another user's token", admin(UserStatus::Suspended), renewTokenOf(2));
        // The status doesn't matter for one's own token: a suspended user passes by his right
        // alone.
        granted("suspended user, own token", users(UserStatus::Suspended), renewTokenOf(1));
        denied("requester missing", Nothing, renewTokenOf(1));
    }
    void renewWebApiAccessToken() { permission_watcher_cases::check(); }

    void seeOtherUsersPersonalDetails_data()
    {
        permission_watcher_cases::addColumns();
        granted("with the right", users(), SeePersonalDetails);
        denied("without the right", withBasic("canSeeOtherUsersPropertiesPersonalDetails=D", users()),
               SeePersonalDetails);
        granted("administrator without the right", withBasic("canSeeOtherUsersPropertiesPersonalDetails=D", admin()),
                SeePersonalDetails);
        // Suspension takes away the administrator's exemption, so the denied basic right decides
        // as for a plain user. In the row above the same denial doesn't bind an active one.
        denied("suspended administrator without the right",
               withBasic("canSeeOtherUsersPropertiesPersonalDetails=D", admin(UserStatus::Suspended)),
               SeePersonalDetails);
        denied("requester missing", Nothing, SeePersonalDetails);
    }
    void seeOtherUsersPersonalDetails() { permission_watcher_cases::check(); }
};

QTEST_GUILESS_MAIN(GlobalRightsPermissionWatchersTest)
#include "GlobalRightsPermissionWatchersTest.moc"
