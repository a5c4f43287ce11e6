/*
 * Computes a member's new room properties for one changed flag, without storing anything.
 */
#include "OwnRoomFlagRequestHandler.h"

namespace network_message_processor_impl {

UserToRoomRelationProperties withOwnRoomFlag(const UserToRoomRelationProperties &properties, OwnRoomFlag flag,
                                             bool value)
{
    bool isArchived = properties.isArchived();
    bool isPinned = properties.isPinned();
    bool isNotificationsMuted = properties.isNotificationsMuted();
    switch (flag) {
    case OwnRoomFlag::Archived:
        isArchived = value;
        // Cleared even when the value is false: taking a pinned room out of the archive leaves it
        // neither archived nor pinned.
        isPinned = false;
        break;
    case OwnRoomFlag::Pinned:
        isPinned = value;
        isArchived = false;
        break;
    case OwnRoomFlag::NotificationsMuted:
        isNotificationsMuted = value;
        break;
    }
    // The properties are rebuilt whole, so the moderator flag and personal permissions must be
    // carried over.
    return UserToRoomRelationProperties(properties.isModerator(), isArchived, isPinned, isNotificationsMuted,
                                        properties.personalRoomPermissions());
}

} // namespace network_message_processor_impl
