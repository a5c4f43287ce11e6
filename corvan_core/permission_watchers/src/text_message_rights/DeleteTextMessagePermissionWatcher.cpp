/*
 * Finds the message by its id and leaves the decision to textMessageOwnerPermission(), which the
 * watcher for updates uses as well.
 */
#include "DeleteTextMessagePermissionWatcher.h"

#include "Engine.h"
#include "EngineError.h"
#include "TextMessageEngine.h"

DeleteTextMessagePermissionWatcher::DeleteTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                                       Engine *engine, QObject *parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    updatePermission();
}

PermissionWatcher *DeleteTextMessagePermissionWatcher::clone(QObject *parent) const
{
    return new DeleteTextMessagePermissionWatcher(m_textMessageId, requesterUserId(), engine(), parent);
}

Permission DeleteTextMessagePermissionWatcher::determinePermission() const
{
    const TextMessage message = engine()->textMessageEngine()->findTextMessageByTextMessageId(m_textMessageId);
    if (message.isNull())
        return Permission::denied(EngineError::textMessageNotFoundByTextMessageId(m_textMessageId));
    // The member pointer names the room right that applies to own messages.
    // UpdateTextMessagePermissionWatcher passes the same one, so deleting and plain editing are
    // decided alike.
    return textMessageOwnerPermission(message, &RoomPermissions::canEditOrDeleteOwnTextMessages);
}
