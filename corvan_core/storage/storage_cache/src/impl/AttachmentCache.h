#pragma once

#include "AttachmentDao.h"

#include <memory>

namespace storage_cache_impl {

class AttachmentHash;
class IdToLastModifiedCache;
class SummaryChecksumCache;

// In front of table ATTACHMENT: attachments read by id with the attachment
// lists of their messages, and per room the id-to-last-modified map and its
// page checksums. Single-row writes reach the table first and are then
// reported; bulk deletes empty every member.
class AttachmentCache : public AttachmentDao
{
public:
    explicit AttachmentCache(AttachmentDao *dao);
    ~AttachmentCache() override;

    qint64 nextAttachmentId() override;
    void insertAttachment(const Attachment &attachment) override;
    void updateAttachment(const Attachment &attachment) override;
    void deleteAttachmentByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentsByRoomId(qint64 roomId) override;
    Attachment selectAttachmentByAttachmentId(qint64 attachmentId) override;
    AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId) override;
    AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64> &attachmentIds) override;
    EntityIdToLastModifiedMap selectAttachmentIdToLastModifiedMapByRoomIdAndRange(qint64 roomId,
                                                                                 const EntityIdRange &range) override;
    EntityIdToLastModifiedMap selectAttachmentIdToLastModifiedMapByRoomId(qint64 roomId) override;
    FlatSet<qint64> selectAttachmentIdsByUserId(qint64 userId) override;
    void deleteAttachmentsByTextMessageId(qint64 textMessageId) override;
    void deleteAttachmentsByUserId(qint64 userId) override;
    QByteArray selectAttachmentSummaryChecksumsByRoomId(qint64 roomId, int pageSize) override;
    qint64 countAttachments() override;
    FlatSet<qint64> selectAttachmentIdsByAttachmentState(const AttachmentState &attachmentState) override;
    FlatSet<qint64> selectAllAttachmentIds() override;

    void clear();
    QString toString() const;

private:
    AttachmentDao *m_dao;
    std::unique_ptr<AttachmentHash> m_attachmentHash;
    std::unique_ptr<IdToLastModifiedCache> m_attachmentIdToLastModifiedCache;
    std::unique_ptr<SummaryChecksumCache> m_attachmentSummaryChecksumCache;
};

} // namespace storage_cache_impl
