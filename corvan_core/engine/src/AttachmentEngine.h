#pragma once

#include "Attachment.h"
#include "AttachmentSet.h"
#include "AttachmentState.h"
#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"
#include "EntityPageList.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// Attachment rows of text messages. Files are not touched here: their owner
// removes a file when it hears of the attachment's deletion.
class AttachmentEngine : public QObject
{
public:
    explicit AttachmentEngine(QObject *parent) : QObject(parent) {}

    virtual void createAttachment(const Attachment &attachment) = 0;
    // A new attachment in state Initial in the message's room; null when the
    // message is missing.
    virtual Attachment createAttachment(qint64 textMessageId, const QString &fileName, qint64 fileSize) = 0;
    virtual void updateAttachment(const Attachment &attachment) = 0;
    virtual void updateAttachmentState(qint64 attachmentId, const AttachmentState &attachmentState) = 0;
    virtual void createOrUpdateAttachments(const QList<Attachment> &attachments) = 0;
    // Also removes the attachment's transfer tasks.
    virtual void deleteAttachmentByAttachmentId(qint64 attachmentId) = 0;
    virtual void deleteAttachmentsByRoomIdAndRange(qint64 roomId, const EntityIdRange &range) = 0;
    // The attachment follows the message into its room.
    virtual void moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId) = 0;

    virtual Attachment findAttachmentByAttachmentId(qint64 attachmentId) = 0;
    virtual AttachmentSet attachmentsByTextMessageId(qint64 textMessageId) = 0;
    virtual AttachmentSet attachmentsByAttachmentIds(const QList<qint64> &attachmentIds) = 0;
    virtual EntityPageList attachmentPageListByRoomId(qint64 roomId, int pageSize) = 0;
    virtual QByteArray attachmentSummaryChecksumsByRoomId(qint64 roomId, int pageSize) = 0;
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                                    const EntityIdRange &range) = 0;
    virtual EntityIdToLastModifiedMap attachmentIdToLastModifiedMapByRoomId(qint64 roomId) = 0;
    virtual qint64 attachmentCount() = 0;
    virtual FlatSet<qint64> attachmentIdsByAttachmentState(const AttachmentState &attachmentState) = 0;
    virtual FlatSet<qint64> allAttachmentIds() = 0;
};
