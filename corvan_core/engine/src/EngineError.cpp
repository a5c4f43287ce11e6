/*
 * Fills ids into fixed English sentences, without any state or lookup: the caller has already
 * found out that the entity is missing, duplicate or of the wrong level. The wording is compared
 * literally elsewhere, as in the chart builder's test, which expects "User not found by
 * userId=99." in the log.
 */
#include "EngineError.h"

QString EngineError::attachmentNotFoundByAttachmentId(qint64 attachmentId)
{
    return QStringLiteral("Attachment not found by attachmentId=%1.").arg(attachmentId);
}

QString EngineError::roomNotFoundByRoomId(qint64 roomId)
{
    return QStringLiteral("Room not found by roomId=%1.").arg(roomId);
}

QString EngineError::textMessageAlreadyExistsWithTextMessageId(qint64 textMessageId)
{
    return QStringLiteral("TextMessage already exists with textMessageId=%1.").arg(textMessageId);
}

QString EngineError::textMessageNotFoundByTextMessageId(qint64 textMessageId)
{
    return QStringLiteral("TextMessage not found by textMessageId=%1.").arg(textMessageId);
}

QString EngineError::topLevelTextMessageExpectedByTextMessageId(qint64 textMessageId)
{
    return QStringLiteral("Top level TextMessage expected by textMessageId=%1.").arg(textMessageId);
}

QString EngineError::userNotFoundByUserId(qint64 userId)
{
    return QStringLiteral("User not found by userId=%1.").arg(userId);
}

QString EngineError::userToRoomRelationNotFound(qint64 userId, qint64 roomId)
{
    // Each arg() fills the lowest place still open, so the order of the calls matters: user 3 and
    // room 10 give "userId=3 and roomId=10."
    return QStringLiteral("UserToRoomRelation not found by userId=%1 and roomId=%2.").arg(userId).arg(roomId);
}
