#pragma once

#include "RoomPermissions.h"

#include <QByteArray>
#include <QString>

// A room's own permission layer and its self-service flags. No null state;
// by default members may leave a room but not join it by themselves.
class RoomProperties
{
public:
    RoomProperties() = default;
    RoomProperties(const RoomPermissions &specificRoomPermissions, bool autoAddNewUsersToThisRoom,
                   bool canUserSelfAddToThisRoom, bool canUserSelfRemoveFromThisRoom);

    const RoomPermissions &specificRoomPermissions() const { return m_specificRoomPermissions; }
    bool autoAddNewUsersToThisRoom() const { return m_autoAddNewUsersToThisRoom; }
    bool canUserSelfAddToThisRoom() const { return m_canUserSelfAddToThisRoom; }
    bool canUserSelfRemoveFromThisRoom() const { return m_canUserSelfRemoveFromThisRoom; }

    // Unreadable bytes give the defaults without a log line.
    static RoomProperties fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    RoomPermissions m_specificRoomPermissions;
    bool m_autoAddNewUsersToThisRoom = false;
    bool m_canUserSelfAddToThisRoom = false;
    bool m_canUserSelfRemoveFromThisRoom = true;
};
