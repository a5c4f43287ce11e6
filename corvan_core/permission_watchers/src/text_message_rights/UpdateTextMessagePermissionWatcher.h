#pragma once

#include "PermissionWatcher.h"
#include "TextMessageType.h"

// May the requester edit the message, keeping its type or giving it
// another? Its owners may edit; a new type needs the right to create it.
class UpdateTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    // An edit that keeps the type.
    UpdateTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId, Engine *engine, QObject *parent);
    // An edit that makes the message one of the type.
    UpdateTextMessagePermissionWatcher(qint64 textMessageId, const TextMessageType &textMessageType,
                                       qint64 requesterUserId, Engine *engine, QObject *parent);

    PermissionWatcher *clone(QObject *parent) const override;

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_textMessageId;
    const bool m_changeTextMessageType;
    // Regular when the type is kept.
    const TextMessageType m_textMessageType;
};
