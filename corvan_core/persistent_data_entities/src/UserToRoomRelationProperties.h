#pragma once

#include "RoomPermissions.h"

#include <QByteArray>
#include <QString>

// A member's own settings for one room. No null state; every flag is off
// and the personal permission layer all Inherited by default.
class UserToRoomRelationProperties
{
public:
    UserToRoomRelationProperties() = default;
    UserToRoomRelationProperties(bool isModerator, bool isArchived, bool isPinned, bool isNotificationsMuted,
                                 const RoomPermissions &personalRoomPermissions);

    bool isModerator() const { return m_isModerator; }
    bool isArchived() const { return m_isArchived; }
    bool isPinned() const { return m_isPinned; }
    bool isNotificationsMuted() const { return m_isNotificationsMuted; }
    const RoomPermissions &personalRoomPermissions() const { return m_personalRoomPermissions; }

    // Unreadable bytes give the defaults without a log line.
    static UserToRoomRelationProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    bool m_isModerator = false;
    bool m_isArchived = false;
    bool m_isPinned = false;
    bool m_isNotificationsMuted = false;
    RoomPermissions m_personalRoomPermissions;
};
