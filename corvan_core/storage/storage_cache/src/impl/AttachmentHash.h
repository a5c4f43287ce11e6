#pragma once

#include "Attachment.h"
#include "AttachmentSet.h"
#include "FlatSet.h"
#include "LruHash.h"

class AttachmentDao;

namespace storage_cache_impl {

// Attachments read by id (the last 1024), and the attachment ids of the
// messages whose attachment lists were read last (10240, as many as the
// messages kept).
class AttachmentHash
{
public:
    static constexpr qsizetype AttachmentCapacity = 1024;
    static constexpr qsizetype AttachmentListCapacity = 10240;

    explicit AttachmentHash(AttachmentDao *dao);

    Attachment value(qint64 attachmentId) { return m_hash.value(attachmentId); }
    AttachmentSet values(const FlatSet<qint64> &attachmentIds);
    AttachmentSet attachmentsOfTextMessage(qint64 textMessageId);

    // A written attachment leaves; it comes back when read.
    void forget(const Attachment &attachment);
    void clear();
    QString toString() const;

private:
    AttachmentDao *m_dao;
    LruHash<Attachment> m_hash;
    // Bounded: every message ever shown or deleted kept its list otherwise.
    LruHash<FlatSet<qint64>> m_textMessageIdToAttachmentIdsMap;
};

} // namespace storage_cache_impl
