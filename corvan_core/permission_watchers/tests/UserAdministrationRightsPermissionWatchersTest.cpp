/*
 * Checks what user 1 may do to accounts: change a status, grant or revoke the admin role, set a
 * password and update a profile. A row joins a Setup, which fills the fixture with users, to a
 * MakeWatcher, which builds the watcher for a given Engine, and states the expected answer. The
 * requester is always user 1, so a target id of 1 means acting on oneself, 2 means another user,
 * and 5 a user who does not exist.
 */
#include "PermissionWatcherCases.h"
#include "SetUserAdminRolePermissionWatcher.h"
#include "SetUserPasswordPermissionWatcher.h"
#include "SetUserStatusPermissionWatcher.h"
#include "UpdateUserProfilePermissionWatcher.h"

using permission_watcher_cases::denied;
using permission_watcher_cases::granted;
using permissions_text::global;

namespace {

// User 1 asks (an administrator unless the status or role says otherwise);
// user 2, named "First2 Last2", is the target.
Setup requesterAndTarget(UserStatus targetStatus = UserStatus::Active, bool targetIsAdmin = false,
            UserStatus requesterStatus = UserStatus::Active, bool requesterIsAdmin = true)
{
    // Enums and flags are captured by value, so the Setup can be kept and reused by several rows.
    // With the defaults, an active administrator faces an active plain user.
    return [=](PermissionsFixture &f) {
        f.addUser(1, requesterStatus, requesterIsAdmin);
        f.addUser(2, targetStatus, targetIsAdmin);
    };
}

const Setup PlainRequester = requesterAndTarget(UserStatus::Active, false, UserStatus::Active, false);
// The admin flag is set but the account is suspended, so rows with this setup show that the role
// counts only while its holder is active.
const Setup SuspendedAdmin = requesterAndTarget(UserStatus::Active, false, UserStatus::Suspended, true);

// The requester as the only user, with his personal global values and
// forced-change flag.
Setup requesterAlone(bool isAdmin, const char *personal = "", bool isForcedToChangePassword = false,
                     UserStatus status = UserStatus::Active)
{
    return [=](PermissionsFixture &f) {
        // The personal values and the forced-change flag go to user 1 only. User 2 is added plain,
        // as the target for the row about another user's password.
        f.addUser(1, status, isAdmin, global(QString::fromLatin1(personal)), isForcedToChangePassword);
        f.addUser(2);
    };
}

MakeWatcher setStatus(qint64 userId, const QList<UserStatus> &allowed, UserStatus newStatus)
{
    // allowed lists the statuses the target may have at the moment, newStatus is the one asked
    // for. The watcher tests both: the present status against the list, then the step from one to
    // the other.
    return [=](Engine *e) { return new SetUserStatusPermissionWatcher(userId, allowed, newStatus, 1, e, nullptr); };
}

MakeWatcher setAdminRole(qint64 userId, bool isAdmin)
{
    // The constructor takes the requester before the flag, while the helper takes only target and
    // flag. A number and a bool convert into each other silently, so a swap of the two would still
    // compile.
    return [=](Engine *e) { return new SetUserAdminRolePermissionWatcher(userId, 1, isAdmin, e, nullptr); };
}

MakeWatcher setPassword(qint64 userId)
{
    return [=](Engine *e) { return new SetUserPasswordPermissionWatcher(userId, 1, e, nullptr); };
}

MakeWatcher updateProfile(qint64 userId)
{
    return [=](Engine *e) { return new UpdateUserProfilePermissionWatcher(userId, 1, e, nullptr); };
}

// Short names for the rows below, which often give three statuses in one call.
const UserStatus Active = UserStatus::Active;
const UserStatus Suspended = UserStatus::Suspended;
const UserStatus DeletionInProgress = UserStatus::DeletionInProgress;

} // namespace

class UserAdministrationRightsPermissionWatchersTest : public QObject
{
    Q_OBJECT

private slots:
    void setUserStatus_data()
    {
        permission_watcher_cases::addColumns();
        // The four granted steps are Active to Suspended, Suspended to Active, Suspended to
        // DeletionInProgress, and DeletionInProgress back to Suspended. Deletion is thus reached
        // from, and left to, the suspended state.
        granted("suspend an active user", requesterAndTarget(), setStatus(2, {Active}, Suspended));
        granted("reactivate a suspended user", requesterAndTarget(Suspended), setStatus(2, {Active, Suspended}, Active));
        granted("delete a suspended user", requesterAndTarget(Suspended), setStatus(2, {Suspended}, DeletionInProgress));
        granted("stop a deletion", requesterAndTarget(DeletionInProgress), setStatus(2, {DeletionInProgress}, Suspended));
        denied("oneself", requesterAndTarget(), setStatus(1, {Active}, Suspended),
               QStringLiteral("You can't set user status for yourself."));
        denied("plain user", PlainRequester, setStatus(2, {Active}, Suspended));
        // Target 5 does not exist, but the requester is no administrator. The not-found reason is
        // expected only further down, where an administrator asks for the same target.
        denied("plain user, missing target", PlainRequester, setStatus(5, {Active}, Suspended));
        denied("suspended administrator", SuspendedAdmin, setStatus(2, {Active}, Suspended));
        denied("requester missing", Setup([](PermissionsFixture &f) { f.addUser(2); }),
               setStatus(2, {Active}, Suspended));
        denied("missing target", requesterAndTarget(), setStatus(5, {Active}, Suspended),
               QStringLiteral("User not found by userId=5."));
        // The target is in DeletionInProgress, which is not in the list of Active and Suspended,
        // so the reason names the present status and not the step.
        denied("current status not accepted", requesterAndTarget(DeletionInProgress), setStatus(2, {Active, Suspended}, Active),
               QStringLiteral("Wrong current UserStatus: DeletionInProgress"));
        denied("nothing accepted", requesterAndTarget(), setStatus(2, {}, Suspended),
               QStringLiteral("Wrong current UserStatus: Active"));
        // Here the list does accept the present status, so it is the step itself that is refused.
        // The user's name in the reason comes from the fixture, "First2 Last2" for id 2.
        denied("reactivate a user being deleted", requesterAndTarget(DeletionInProgress),
               setStatus(2, {DeletionInProgress}, Active),
               QStringLiteral("Wrong user status transition for user First2 Last2: from DeletionInProgress to Active"));
        denied("into the same status", requesterAndTarget(), setStatus(2, {Active}, Active),
               QStringLiteral("Wrong user status transition for user First2 Last2: from Active to Active"));
        granted("another administrator", requesterAndTarget(Active, true), setStatus(2, {Active}, Suspended));
    }
    void setUserStatus() { permission_watcher_cases::check(); }

    void setUserAdminRole_data()
    {
        permission_watcher_cases::addColumns();
        granted("grant", requesterAndTarget(), setAdminRole(2, true));
        granted("revoke", requesterAndTarget(Active, true), setAdminRole(2, false));
        // The status of the target plays no part in this watcher; only the requester has to be
        // active.
        granted("grant to a suspended user", requesterAndTarget(Suspended), setAdminRole(2, true));
        denied("plain user", PlainRequester, setAdminRole(2, true));
        denied("suspended administrator", SuspendedAdmin, setAdminRole(2, true));
        denied("oneself", requesterAndTarget(), setAdminRole(1, false),
               QStringLiteral("You can't enable or disable the admin role for yourself."));
        denied("missing user", requesterAndTarget(), setAdminRole(5, true), QStringLiteral("User not found by userId=5."));
        // Asking for the role the target already has is refused in both directions, and does not
        // pass as a change without effect.
        denied("grant to an administrator", requesterAndTarget(Active, true), setAdminRole(2, true),
               QStringLiteral("The user already is  admin"));
        denied("revoke from a plain user", requesterAndTarget(), setAdminRole(2, false),
               QStringLiteral("The user already is not admin"));
    }
    void setUserAdminRole() { permission_watcher_cases::check(); }

    void setUserPassword_data()
    {
        permission_watcher_cases::addColumns();
        granted("administrator, another user", requesterAndTarget(), setPassword(2));
        // User 5 does not exist and the answer is still a grant: for an administrator this watcher
        // does not test that the target is there. Callers have to handle a missing user
        // themselves.
        granted("administrator, missing user", requesterAndTarget(), setPassword(5));
        granted("administrator without the right, own", requesterAlone(true, "canChangePassword=D"), setPassword(1));
        granted("own, with the right", requesterAlone(false), setPassword(1));
        denied("own, without the right", requesterAlone(false, "canChangePassword=D"), setPassword(1));
        // The forced-change flag outweighs the denied right; otherwise a user who must change his
        // password could never do so.
        granted("own, forced to change, without the right", requesterAlone(false, "canChangePassword=D", true),
                setPassword(1));
        granted("own, suspended", requesterAlone(false, "", false, Suspended), setPassword(1));
        denied("another user's, with the right", requesterAlone(false), setPassword(2));
        denied("suspended administrator, another user's", SuspendedAdmin, setPassword(2));
        // Suspension takes away the power over others, as in the row above, but not over one's own
        // password.
        granted("suspended administrator, own", SuspendedAdmin, setPassword(1));
        denied("own, requester missing", Setup([](PermissionsFixture &) {}), setPassword(1));
    }
    void setUserPassword() { permission_watcher_cases::check(); }

    void updateUserProfile_data()
    {
        permission_watcher_cases::addColumns();
        const QString BeingDeleted = QStringLiteral("User deletion is in progress.");
        granted("own", PlainRequester, updateProfile(1));
        // For one's own profile a suspended account is good enough, while one being deleted is
        // refused. The latter holds for administrators acting on others as well.
        granted("own, suspended", requesterAndTarget(Active, false, Suspended, false), updateProfile(1));
        denied("own, being deleted", requesterAndTarget(Active, false, DeletionInProgress, false), updateProfile(1), BeingDeleted);
        granted("administrator, another user", requesterAndTarget(), updateProfile(2));
        denied("administrator, a user being deleted", requesterAndTarget(DeletionInProgress), updateProfile(2), BeingDeleted);
        denied("plain user, another user", PlainRequester, updateProfile(2));
        denied("suspended administrator, another user", SuspendedAdmin, updateProfile(2));
        denied("missing user", requesterAndTarget(), updateProfile(5), QStringLiteral("User not found by userId=5."));
    }
    void updateUserProfile() { permission_watcher_cases::check(); }
};

// This macro defines main(), as in the other test, so the two must be built as separate
// executables.
QTEST_GUILESS_MAIN(UserAdministrationRightsPermissionWatchersTest)
#include "UserAdministrationRightsPermissionWatchersTest.moc"
