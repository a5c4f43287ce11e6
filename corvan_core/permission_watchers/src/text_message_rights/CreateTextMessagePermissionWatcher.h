#pragma once

#include "PermissionWatcher.h"
#include "TextMessageType.h"

// May the requester post a message of the type into the room's main thread,
// or as a reply in a discussion? Issues and meetings need their own rights.
class CreateTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    // A Regular message.
    CreateTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion, qint64 requesterUserId, Engine *engine,
                                       QObject *parent);
    CreateTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion, const TextMessageType &textMessageType,
                                       qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
    const bool m_inDiscussion;
    const TextMessageType m_textMessageType;
};
