#pragma once

#include "Attachment.h"
#include "AttachmentSet.h"
#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "FlatSet.h"

#include <QByteArray>

// The rows of table ATTACHMENT: the files sent with text messages.
class AttachmentDao
{
public:
    virtual ~AttachmentDao() = default;

    virtual qint64 nextAttachmentId() = 0;
    virtual void insertAttachment(const Attachment &attachment) = 0;
    // Rewrites every column but the id.
    virtual void updateAttachment(const Attachment &attachment) = 0;
    virtual void deleteAttachmentByAttachmentId(qint64 attachmentId) = 0;
    virtual void deleteAttachmentsByRoomId(qint64 roomId) = 0;
    virtual Attachment selectAttachmentByAttachmentId(qint64 attachmentId) = 0;
    virtual AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId) = 0;
    virtual AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64> &attachmentIds) = 0;
    // Both ends of the range are inclusive.
    virtual EntityIdToLastModifiedMap selectAttachmentIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                                         const EntityIdRange &range) = 0;
    virtual EntityIdToLastModifiedMap selectAttachmentIdToLastModifiedMapByRoomId(qint64 roomId) = 0;
    // The attachments of every message the user wrote.
    virtual FlatSet<qint64> selectAttachmentIdsByUserId(qint64 userId) = 0;
    virtual void deleteAttachmentsByTextMessageId(qint64 textMessageId) = 0;
    virtual void deleteAttachmentsByUserId(qint64 userId) = 0;
    // SHA-1 over the checksums of the room's (id, last-modified) pages.
    virtual QByteArray selectAttachmentSummaryChecksumsByRoomId(qint64 roomId, int pageSize) = 0;
    virtual qint64 countAttachments() = 0;
    virtual FlatSet<qint64> selectAttachmentIdsByAttachmentState(const AttachmentState &attachmentState) = 0;
    virtual FlatSet<qint64> selectAllAttachmentIds() = 0;
};
