/*
 * Declares the storage-backed attachment engine. Its writing methods return no error code: a
 * refused call logs, changes nothing and emits no engineEvent, so callers learn of success from
 * the signal or by reading the attachment back.
 */
#pragma once

#include "AttachmentEngine.h"
#include "EngineEvent.h"

class Engine;
class Storage;

namespace engine_impl {

class AttachmentEngineImpl : public AttachmentEngine
{
    Q_OBJECT

public:
    AttachmentEngineImpl(Storage *storage, Engine *engine);

    // Expects a complete attachment with its id set, unlike the overload below, which assigns the
    // id and fills in the room itself.
    void createAttachment(const Attachment &attachment) override;
    Attachment createAttachment(qint64 textMessageId, const QString &fileName, qint64 fileSize) override;
    void updateAttachment(const Attachment &attachment) override;
    void updateAttachmentState(qint64 attachmentId, const AttachmentState &attachmentState) override;
    // Not atomic: each attachment succeeds or is refused separately.
    void createOrUpdateAttachments(const QList<Attachment> &attachments) override;
    void deleteAttachmentByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentsByRoomIdAndRange(qint64 roomId, const EntityIdRange &range) override;
    void moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId) override;
    Attachment findAttachmentByAttachmentId(qint64 attachmentId) override;
    AttachmentSet attachmentsByTextMessageId(qint64 textMessageId) override;
    AttachmentSet attachmentsByAttachmentIds(const QList<qint64> &attachmentIds) override;
    EntityPageList attachmentPageListByRoomId(qint64 roomId, int pageSize) override;
    QByteArray attachmentSummaryChecksumsByRoomId(qint64 roomId, int pageSize) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                            const EntityIdRange &range) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMapByRoomId(qint64 roomId) override;
    qint64 attachmentCount() override;
    FlatSet<qint64> attachmentIdsByAttachmentState(const AttachmentState &attachmentState) override;
    FlatSet<qint64> allAttachmentIds() override;

signals:
    // Emitted after the storage write, once for each attachment created, updated or deleted.
    void engineEvent(const EngineEvent &event);

private:
    // Whether the attachment may belong to the message it names: the message
    // exists and lies in the attachment's room. Logs the refusal.
    bool isTextMessageOfAttachmentValid(const Attachment &attachment);

    // Used but not deleted by this class, so the storage must outlive it.
    Storage *m_storage;
    // Gives access to the attachmentEngine() that state changes and batch calls are sent through.
    Engine *m_engine;
};

} // namespace engine_impl
