/*
 * Works out what a user may do, on the server as a whole and in one room. Each function gathers
 * permission layers from the engine, starting with the server's basic ones, resolves them and
 * turns what is still inherited into Denied, so that callers get a definite answer. Room
 * permissions then pass through normalizeRoomPermissions(), which lays the fields out as an array
 * and denies those whose prerequisite is denied. A missing user, room or membership yields all
 * denied.
 */
#include "EffectivePermissions.h"

#include "Engine.h"
#include "GlobalPermissionsLayers.h"
#include "Room.h"
#include "RoomEngine.h"
#include "RoomPermissionsLayers.h"
#include "ServerPropertyEngine.h"
#include "User.h"
#include "UserEngine.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationEngine.h"

#include <array>

namespace {

// The fields of RoomPermissions in their order; the rules below name them.
enum EffectivePermissionsRoomField : int {
    // The values start at 0 and serve as array indexes, so this order has to agree with the
    // accessor list and the constructor call below: SendNudge is 18, the state from canSendNudge()
    // and s[18]. All the states share one type, so a swapped pair would compile.
    SendTextMessagesInMainThread,
    SendTextMessagesInDiscussion,
    EditOrDeleteOwnTextMessagesInMainThread,
    EditOrDeleteOwnTextMessagesInDiscussion,
    AttachOrDeleteFilesInOwnTextMessagesInMainThread,
    AttachOrDeleteFilesInOwnTextMessagesInDiscussion,
    SendFilesIntoRoomInMainThread,
    SendFilesIntoRoomInDiscussion,
    ReactToTextMessagesWithEmojiInMainThread,
    ReactToTextMessagesWithEmojiInDiscussion,
    ChangePropertiesOfUnrelatedIssues,
    RecordMeetings,
    UseIntercom,
    IntercomListen,
    IntercomTalk,
    IntercomWatchVideo,
    IntercomStreamVideo,
    ShareScreen,
    SendNudge,
    UiSeeWhoReadTextMessageInMainThread,
    UiSeeWhoReadTextMessageInDiscussion,
    UiSeeRoomSidebar,
    CreateIssues,
    CreateMeetings,
    // Not a field: being last, it equals the number of fields, 24, and sizes the array.
    EffectivePermissionsRoomFieldCount
};

using EffectivePermissionsRoomStates = std::array<PermissionState, EffectivePermissionsRoomFieldCount>;

// A new field needs its accessor here at the same position as in the enum; with one too few, the
// array would still compile and fill its last element with a default state.
EffectivePermissionsRoomStates effectivePermissionsRoomStates(const RoomPermissions &p)
{
    return {p.canSendTextMessagesInMainThread(),
            p.canSendTextMessagesInDiscussion(),
            p.canEditOrDeleteOwnTextMessagesInMainThread(),
            p.canEditOrDeleteOwnTextMessagesInDiscussion(),
            p.canAttachOrDeleteFilesInOwnTextMessagesInMainThread(),
            p.canAttachOrDeleteFilesInOwnTextMessagesInDiscussion(),
            p.canSendFilesIntoRoomInMainThread(),
            p.canSendFilesIntoRoomInDiscussion(),
            p.canReactToTextMessagesWithEmojiInMainThread(),
            p.canReactToTextMessagesWithEmojiInDiscussion(),
            p.canChangePropertiesOfUnrelatedIssues(),
            p.canRecordMeetings(),
            p.canUseIntercom(),
            p.canIntercomListen(),
            p.canIntercomTalk(),
            p.canIntercomWatchVideo(),
            p.canIntercomStreamVideo(),
            p.canShareScreen(),
            p.canSendNudge(),
            p.uiCanSeeWhoReadTextMessageInMainThread(),
            p.uiCanSeeWhoReadTextMessageInDiscussion(),
            p.uiCanSeeRoomSidebar(),
            p.canCreateIssues(),
            p.canCreateMeetings()};
}

// The inverse of effectivePermissionsRoomStates(): the constructor takes the states by position,
// so all 24 are passed in enum order.
RoomPermissions effectivePermissionsRoomPermissions(const EffectivePermissionsRoomStates &s)
{
    return RoomPermissions(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13],
                           s[14], s[15], s[16], s[17], s[18], s[19], s[20], s[21], s[22], s[23]);
}

// One rule: when the prerequisite is denied, so are the dependents. The array has room for five,
// and dependentCount must match the number listed, because unused slots are zero, which is
// SendTextMessagesInMainThread and not an empty mark.
struct EffectivePermissionsDependency
{
    EffectivePermissionsRoomField prerequisite;
    int dependentCount;
    EffectivePermissionsRoomField dependents[5];
};

// Applied in this order, each on the result of those before it.
const EffectivePermissionsDependency EffectivePermissionsDependencies[] = {
    {SendTextMessagesInMainThread, 5,
     {EditOrDeleteOwnTextMessagesInMainThread, AttachOrDeleteFilesInOwnTextMessagesInMainThread,
      SendFilesIntoRoomInMainThread, CreateIssues, CreateMeetings}},
    {EditOrDeleteOwnTextMessagesInMainThread, 1, {AttachOrDeleteFilesInOwnTextMessagesInMainThread}},
    {SendTextMessagesInDiscussion, 3,
     {EditOrDeleteOwnTextMessagesInDiscussion, AttachOrDeleteFilesInOwnTextMessagesInDiscussion,
      SendFilesIntoRoomInDiscussion}},
    {EditOrDeleteOwnTextMessagesInDiscussion, 1, {AttachOrDeleteFilesInOwnTextMessagesInDiscussion}},
    {UseIntercom, 5, {IntercomListen, IntercomTalk, IntercomWatchVideo, IntercomStreamVideo, RecordMeetings}},
};

} // namespace

// An unknown user gets everything denied. The administrator flag is not consulted here, unlike in
// effectiveRoomPermissions().
GlobalPermissions effectiveGlobalPermissions(qint64 userId, Engine *engine)
{
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return GlobalPermissions::allDenied();
    GlobalPermissionsLayers layers;
    layers.append(engine->serverPropertyEngine()->basicGlobalPermissions());
    layers.append(user.properties().personalGlobalPermissions());
    const GlobalPermissions p = layers.resolve();
    constexpr PermissionState Denied = PermissionState::Denied;
    // Settled first because renewing the web API access token depends on it: with password change
    // denied or still inherited, renewal is Denied even where its own state is granted.
    const PermissionState canChangePassword = p.canChangePassword().orIfInherited(Denied);
    return GlobalPermissions(p.canCreatePrivateRoom().orIfInherited(Denied), p.canCreatePublicRoom().orIfInherited(Denied),
                             p.canSeeOtherUsersPropertiesPersonalDetails().orIfInherited(Denied), canChangePassword,
                             p.uiCanSeeTaskBoard().orIfInherited(Denied), p.uiCanSeeMeetingBoard().orIfInherited(Denied),
                             canChangePassword == Denied ? Denied : p.canRenewWebApiAccessToken().orIfInherited(Denied));
}

RoomPermissions effectiveRoomPermissions(qint64 userId, qint64 roomId, Engine *engine)
{
    // Membership comes before the administrator check below, so an administrator who is not in the
    // room gets everything denied.
    const UserToRoomRelation relation =
        engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    if (relation.isNull())
        return RoomPermissions::allDenied();
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return RoomPermissions::allDenied();
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return RoomPermissions::allDenied();
    // The flag counts only while the status is Active; any other administrator goes on through the
    // ordinary rules.
    if (user.isAdmin() && user.status() == UserStatus::Active)
        return RoomPermissions::allGranted();
    // In a private room neither the room's own permissions nor the personal ones are read, and
    // being a moderator makes no difference.
    if (room.roomType() == RoomType::Private)
        return normalizeRoomPermissions(engine->serverPropertyEngine()->basicPrivateRoomPermissions());
    RoomPermissionsLayers layers;
    layers.append(engine->serverPropertyEngine()->basicPublicRoomPermissions(), false);
    // A moderator is held to the server's basic permissions alone.
    if (!relation.properties().isModerator()) {
        layers.append(room.properties().specificRoomPermissions(), true);
        layers.append(relation.properties().personalRoomPermissions(), false);
    }
    // Resolving may leave states inherited, and a layer may grant a field whose prerequisite
    // another denies; normalizing settles both.
    return normalizeRoomPermissions(layers.resolve());
}

// Example: with SendTextMessagesInMainThread denied and CreateIssues granted, the result denies
// CreateIssues too. It only takes permissions away: a granted prerequisite does not grant its
// dependents.
RoomPermissions normalizeRoomPermissions(const RoomPermissions &permissions)
{
    EffectivePermissionsRoomStates states = effectivePermissionsRoomStates(permissions);
    // Done before the rules, so that a prerequisite that is merely inherited also counts as denied
    // and takes its dependents with it.
    for (PermissionState &state : states)
        state = state.orIfInherited(PermissionState::Denied);
    for (const EffectivePermissionsDependency &dependency : EffectivePermissionsDependencies) {
        if (states[dependency.prerequisite] != PermissionState::Denied)
            continue;
        for (int i = 0; i < dependency.dependentCount; ++i)
            states[dependency.dependents[i]] = PermissionState::Denied;
    }
    return effectivePermissionsRoomPermissions(states);
}
