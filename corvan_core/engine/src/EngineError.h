#pragma once

#include <QString>

// The texts that name a missing or duplicate entity, shared by the engines'
// refusal logs, the error responses of requests and the explanations of
// denied permissions. Ids in decimal; every text ends with a full stop.
class EngineError
{
public:
    EngineError() = delete;

    static QString attachmentNotFoundByAttachmentId(qint64 attachmentId);
    static QString roomNotFoundByRoomId(qint64 roomId);
    static QString textMessageAlreadyExistsWithTextMessageId(qint64 textMessageId);
    static QString textMessageNotFoundByTextMessageId(qint64 textMessageId);
    static QString topLevelTextMessageExpectedByTextMessageId(qint64 textMessageId);
    static QString userNotFoundByUserId(qint64 userId);
    static QString userToRoomRelationNotFound(qint64 userId, qint64 roomId);
};
