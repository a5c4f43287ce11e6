/*
 * Carries the id of a deleted user, the attachments deleted with him and the users to notify,
 * fixed at construction.
 */
#pragma once

#include "EngineEvent.h"
#include "FlatSet.h"

#include <QList>

// A user was deleted together with what hung on him.
class UserDeletedEngineEvent : public EngineEvent
{
public:
    UserDeletedEngineEvent(qint64 userId, const QList<qint64> &deletedAttachmentIds,
                           const FlatSet<qint64> &usersToNotify)
        : EngineEvent(EngineEventType::UserDeleted)
        , m_userId(userId)
        , m_deletedAttachmentIds(deletedAttachmentIds)
        , m_usersToNotify(usersToNotify)
    {
    }

    qint64 userId() const { return m_userId; }
    const QList<qint64> &deletedAttachmentIds() const { return m_deletedAttachmentIds; }
    const FlatSet<qint64> &usersToNotify() const { return m_usersToNotify; }

    QString toString() const override;

private:
    qint64 m_userId;
    // Keeps order and duplicates: {31, 30, 31} stays as given, whereas the set below turns {9, 1}
    // into 1, 9.
    QList<qint64> m_deletedAttachmentIds;
    FlatSet<qint64> m_usersToNotify;
};
