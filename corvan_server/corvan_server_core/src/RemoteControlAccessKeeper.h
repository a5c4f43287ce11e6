#pragma once

#include "FlatSet.h"

#include <QByteArray>
#include <QMap>
#include <QObject>

class CorvanServer;
class TcpConnectionList;

// The remote-control grants of one session: per room, the users whose
// input this session's user accepts on his shared screen. Tells every user
// concerned of each change, withdraws the grants when the screen sharing of
// a room or the session ends, and repeats them to a granted user who logs
// in again. A grant set keeps only members of its room, and a room's
// grants end when its sharer leaves it. Owned by its
// UserSession; main thread only.
//
// A keeper without grants costs nothing when sessions come and go: the
// server's RemoteControlGrantRegistry knows the keepers that hold grants
// and calls on those alone.
class RemoteControlAccessKeeper : public QObject
{
public:
    RemoteControlAccessKeeper(CorvanServer *server, const QByteArray &userSessionId);
    // Leaves the registry quietly: at a stop nobody is told.
    ~RemoteControlAccessKeeper() override;

    // The complete set of users enabled in the room from now on; an empty
    // set withdraws the room's grants. Users who are no members of the room
    // are left out.
    void setRemoteControlEnabled(qint64 roomId, const FlatSet<qint64> &enabledUserIds);
    void onScreenSharingFinished(qint64 roomId);
    // A grant holds only while the sharer and its holder are members of its
    // room: one who comes back is granted nothing until the sharer says so.
    void onMemberLeftRoom(qint64 userId, qint64 roomId);
    bool isRemoteControlEnabled(qint64 userId, qint64 roomId) const;

    // Rooms with grants only, ascending.
    const QMap<qint64, FlatSet<qint64>> &enabledUserIdsByRoomId() const { return m_enabledUserIdsByRoomId; }
    // Every user granted in any room.
    const FlatSet<qint64> &grantedUserIds() const { return m_grantedUserIds; }

    // Called by the registry: when the keeper's session ends, and on a
    // later turn for a new session of a granted user.
    void revokeAll();
    void sendGrantsToUserSession(const QByteArray &userSessionId);

private:
    // The user of the keeper's session, -1 once the pool no longer holds it.
    qint64 allowerUserId() const;
    void sendEvent(const TcpConnectionList &connections, qint64 allowerUserId, qint64 roomId,
                   const FlatSet<qint64> &enabledUserIds) const;
    void sendEventToUsers(const FlatSet<qint64> &userIds, qint64 allowerUserId, qint64 roomId,
                          const FlatSet<qint64> &enabledUserIds) const;
    // Tells the registry which users this keeper grants now.
    void updateGrantedUserIds();

    CorvanServer *const m_server;
    const QByteArray m_userSessionId;
    QMap<qint64, FlatSet<qint64>> m_enabledUserIdsByRoomId;
    FlatSet<qint64> m_grantedUserIds;
};
