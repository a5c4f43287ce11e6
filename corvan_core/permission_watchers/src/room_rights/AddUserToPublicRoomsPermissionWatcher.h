#pragma once

#include "PermissionWatcher.h"

#include <QList>

// May the requester add the user to each of the public rooms? The answer
// for the first room that is refused.
class AddUserToPublicRoomsPermissionWatcher : public PermissionWatcher
{
public:
    AddUserToPublicRoomsPermissionWatcher(qint64 userId, const QList<qint64> &roomIds, qint64 requesterUserId,
                                          Engine *engine, bool skipUserExistenceCheck, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_userId;
    const QList<qint64> m_roomIds;
    const bool m_skipUserExistenceCheck;
};
