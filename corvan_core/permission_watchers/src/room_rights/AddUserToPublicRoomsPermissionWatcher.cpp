/*
 * Applies the rule for adding a user to one public room to a list of rooms and grants only if each
 * of them grants. It keeps no rule of its own, so changes to AddUserToPublicRoomPermissionWatcher
 * take effect here as well.
 */
#include "AddUserToPublicRoomsPermissionWatcher.h"

#include "AddUserToPublicRoomPermissionWatcher.h"

AddUserToPublicRoomsPermissionWatcher::AddUserToPublicRoomsPermissionWatcher(qint64 userId,
                                                                             const QList<qint64> &roomIds,
                                                                             qint64 requesterUserId, Engine *engine,
                                                                             bool skipUserExistenceCheck,
                                                                             QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_userId(userId)
    , m_roomIds(roomIds)
    , m_skipUserExistenceCheck(skipUserExistenceCheck)
{
    updatePermission();
}

PermissionWatcher *AddUserToPublicRoomsPermissionWatcher::clone(QObject *parent) const
{
    return new AddUserToPublicRoomsPermissionWatcher(m_userId, m_roomIds, requesterUserId(), engine(),
                                                     m_skipUserExistenceCheck, parent);
}

Permission AddUserToPublicRoomsPermissionWatcher::determinePermission() const
{
    // An empty list skips the loop and is granted.
    for (qint64 roomId : m_roomIds) {
        const AddUserToPublicRoomPermissionWatcher add(m_userId, roomId, requesterUserId(), engine(),
                                                       m_skipUserExistenceCheck, nullptr);
        // The first denial is passed on with its explanation: for rooms 3, 5 and 9 with 5 denied,
        // the caller gets the answer for 5, and 9 is not evaluated.
        if (!add.permission().isGranted())
            return add.permission();
    }
    return Permission::granted();
}
