/*
 * Answers whether a meeting may be created, first from the place of the message and then from the
 * requester's effective rights in the room. The watchers for creating and updating messages pass
 * this answer on when it is a refusal.
 */
#include "CreateMeetingsPermissionWatcher.h"

#include "EffectivePermissions.h"

CreateMeetingsPermissionWatcher::CreateMeetingsPermissionWatcher(qint64 roomId, bool inDiscussion,
                                                                 qint64 requesterUserId, Engine *engine,
                                                                 QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_inDiscussion(inDiscussion)
{
    updatePermission();
}

PermissionWatcher *CreateMeetingsPermissionWatcher::clone(QObject *parent) const
{
    return new CreateMeetingsPermissionWatcher(m_roomId, m_inDiscussion, requesterUserId(), engine(), parent);
}

Permission CreateMeetingsPermissionWatcher::determinePermission() const
{
    // Comes before the room rights, so even a requester with canCreateMeetings() Granted is
    // refused in a discussion.
    if (m_inDiscussion)
        return Permission::denied(QStringLiteral("Creating meetings in discussion is forbidden"));
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId(), m_roomId, engine());
    return Permission::grantedIf(permissions.canCreateMeetings() == PermissionState::Granted);
}
