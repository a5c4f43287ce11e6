/*
 * Answers attachment reads from three in-memory views of one table: attachments with the lists of
 * their messages, per-room maps of last-modified times, and checksums derived from those maps. A
 * single-row write changes the table, then drops or adjusts what the views hold, so the next read
 * sees it. The checksum view loads its input through this object from the map view, so a write has
 * to correct both. Ids by user or state, counts and new ids come straight from the table.
 */
#include "AttachmentCache.h"

#include "AttachmentHash.h"
#include "IdToLastModifiedCache.h"
#include "StringUtil.h"
#include "SummaryChecksumCache.h"
#include "ToStringBuilder.h"

#include <QDebug>

namespace storage_cache_impl {

AttachmentCache::AttachmentCache(AttachmentDao *dao)
    : m_dao(dao)
    , m_attachmentHash(std::make_unique<AttachmentHash>(dao))
    , m_attachmentIdToLastModifiedCache(std::make_unique<IdToLastModifiedCache>(
          [dao](qint64 roomId) { return dao->selectAttachmentIdToLastModifiedMapByRoomId(roomId); }))
    , m_attachmentSummaryChecksumCache(std::make_unique<SummaryChecksumCache>(
          [this](qint64 roomId) { return selectAttachmentIdToLastModifiedMapByRoomId(roomId); }))
{
}

// The checksum cache goes first because its loader reads the map cache through this object.
AttachmentCache::~AttachmentCache()
{
    m_attachmentSummaryChecksumCache.reset();
    m_attachmentIdToLastModifiedCache.reset();
    m_attachmentHash.reset();
}

qint64 AttachmentCache::nextAttachmentId()
{
    return m_dao->nextAttachmentId();
}

void AttachmentCache::insertAttachment(const Attachment &attachment)
{
    m_dao->insertAttachment(attachment);
    // Needed even though the attachment is new: it drops the id list of its message, which would
    // otherwise lack this attachment.
    m_attachmentHash->forget(attachment);
    m_attachmentIdToLastModifiedCache->set(attachment.roomId(), attachment.attachmentId(),
                                           attachment.lastModifiedUtcMillis());
    m_attachmentSummaryChecksumCache->invalidateRoom(attachment.roomId());
}

void AttachmentCache::updateAttachment(const Attachment &attachment)
{
    // Read before the update, and from the table rather than the cache: the old row tells which
    // room and message the attachment may be leaving.
    const Attachment old = m_dao->selectAttachmentByAttachmentId(attachment.attachmentId());
    if (old.isNull()) {
        qCritical() << "Attachment not found by attachmentId" << attachment.attachmentId();
        return;
    }
    m_dao->updateAttachment(attachment);
    // Both versions are forgotten because the message may have changed, and each call drops the
    // list of one message.
    m_attachmentHash->forget(old);
    m_attachmentHash->forget(attachment);
    // Removal comes before set(), since with the room unchanged the other order would delete the
    // new entry. If attachment 7 moves from room 1 to room 2, it leaves the map of 1, enters that
    // of 2, and the checksums of both are dropped.
    m_attachmentIdToLastModifiedCache->remove(old.roomId(), old.attachmentId());
    m_attachmentIdToLastModifiedCache->set(attachment.roomId(), attachment.attachmentId(),
                                           attachment.lastModifiedUtcMillis());
    m_attachmentSummaryChecksumCache->invalidateRoom(attachment.roomId());
    m_attachmentSummaryChecksumCache->invalidateRoom(old.roomId());
}

void AttachmentCache::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    // Looked up first, as the views need its room and message ids, which cannot be read once the
    // row is gone. An unknown id ends here without a delete.
    const Attachment attachment = selectAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull())
        return;
    m_dao->deleteAttachmentByAttachmentId(attachmentId);
    m_attachmentHash->forget(attachment);
    m_attachmentIdToLastModifiedCache->remove(attachment.roomId(), attachmentId);
    m_attachmentSummaryChecksumCache->invalidateRoom(attachment.roomId());
}

void AttachmentCache::deleteAttachmentsByRoomId(qint64 roomId)
{
    // The message ids of the room's attachments are not at hand, so the views are emptied as a
    // whole and other rooms reload too.
    clear();
    m_dao->deleteAttachmentsByRoomId(roomId);
}

Attachment AttachmentCache::selectAttachmentByAttachmentId(qint64 attachmentId)
{
    return m_attachmentHash->value(attachmentId);
}

AttachmentSet AttachmentCache::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    return m_attachmentHash->attachmentsOfTextMessage(textMessageId);
}

AttachmentSet AttachmentCache::selectAttachmentsByAttachmentIds(const FlatSet<qint64> &attachmentIds)
{
    return m_attachmentHash->values(attachmentIds);
}

EntityIdToLastModifiedMap AttachmentCache::selectAttachmentIdToLastModifiedMapByRoomIdAndRange(
    qint64 roomId, const EntityIdRange &range)
{
    return m_attachmentIdToLastModifiedCache->mapInRange(roomId, range);
}

EntityIdToLastModifiedMap AttachmentCache::selectAttachmentIdToLastModifiedMapByRoomId(qint64 roomId)
{
    return m_attachmentIdToLastModifiedCache->map(roomId);
}

FlatSet<qint64> AttachmentCache::selectAttachmentIdsByUserId(qint64 userId)
{
    return m_dao->selectAttachmentIdsByUserId(userId);
}

void AttachmentCache::deleteAttachmentsByTextMessageId(qint64 textMessageId)
{
    clear();
    m_dao->deleteAttachmentsByTextMessageId(textMessageId);
}

void AttachmentCache::deleteAttachmentsByUserId(qint64 userId)
{
    clear();
    m_dao->deleteAttachmentsByUserId(userId);
}

QByteArray AttachmentCache::selectAttachmentSummaryChecksumsByRoomId(qint64 roomId, int pageSize)
{
    return m_attachmentSummaryChecksumCache->checksum(roomId, pageSize);
}

qint64 AttachmentCache::countAttachments()
{
    return m_dao->countAttachments();
}

FlatSet<qint64> AttachmentCache::selectAttachmentIdsByAttachmentState(const AttachmentState &attachmentState)
{
    return m_dao->selectAttachmentIdsByAttachmentState(attachmentState);
}

FlatSet<qint64> AttachmentCache::selectAllAttachmentIds()
{
    return m_dao->selectAllAttachmentIds();
}

// The three are emptied together; a checksum kept beside a reloaded map could describe older
// times.
void AttachmentCache::clear()
{
    m_attachmentHash->clear();
    m_attachmentIdToLastModifiedCache->clear();
    m_attachmentSummaryChecksumCache->clear();
}

QString AttachmentCache::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("storage_cache_impl::AttachmentCache::toString")));
    builder.add(QStringLiteral("m_attachmentHash.toString()"), m_attachmentHash->toString());
    builder.add(QStringLiteral("m_attachmentIdToLastModifiedCache.size()"),
                QString::number(m_attachmentIdToLastModifiedCache->size()));
    builder.add(QStringLiteral("m_attachmentSummaryChecksumCache.size()"),
                QString::number(m_attachmentSummaryChecksumCache->size()));
    return builder.toString();
}

} // namespace storage_cache_impl
