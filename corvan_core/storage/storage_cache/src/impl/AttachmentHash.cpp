/*
 * Keeps attachments by id and, apart from them, the attachment ids of each message, and puts a
 * message's attachments together from both. The two are bounded separately, so an id list can
 * outlast its attachments; values() then gets the missing ones through the loader given to m_hash.
 */
#include "AttachmentHash.h"

#include "AttachmentDao.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

namespace storage_cache_impl {

AttachmentHash::AttachmentHash(AttachmentDao *dao)
    : m_dao(dao)
    , m_hash(AttachmentCapacity, [dao](qint64 id) { return dao->selectAttachmentByAttachmentId(id); })
    // Read through attachmentsOfTextMessage() alone, which loads a list
    // together with its attachments.
    , m_textMessageIdToAttachmentIdsMap(AttachmentListCapacity, {})
{
}

AttachmentSet AttachmentHash::values(const FlatSet<qint64> &attachmentIds)
{
    return AttachmentSet(m_hash.values(attachmentIds.list()));
}

AttachmentSet AttachmentHash::attachmentsOfTextMessage(qint64 textMessageId)
{
    if (const FlatSet<qint64> *known = m_textMessageIdToAttachmentIdsMap.find(textMessageId)) {
        // Copied, so that the ids do not depend on the map entry staying in place while values()
        // runs.
        const FlatSet<qint64> attachmentIds = *known;
        return values(attachmentIds);
    }
    const AttachmentSet attachments = m_dao->selectAttachmentsByTextMessageId(textMessageId);
    // A message without attachments gets an empty list, which counts as known, so the table is not
    // asked again for it.
    m_textMessageIdToAttachmentIdsMap.insert(textMessageId, attachments.attachmentIds());
    for (const Attachment &attachment : attachments.attachments())
        m_hash.insert(attachment.attachmentId(), attachment);
    return attachments;
}

// Forgetting attachment 7 of message 3 removes entry 7 and the whole list of message 3. When an
// attachment changes its message, the old version has to be forgotten as well.
void AttachmentHash::forget(const Attachment &attachment)
{
    m_hash.remove(attachment.attachmentId());
    m_textMessageIdToAttachmentIdsMap.remove(attachment.textMessageId());
}

void AttachmentHash::clear()
{
    m_hash.clear();
    m_textMessageIdToAttachmentIdsMap.clear();
}

QString AttachmentHash::toString() const
{
    ToStringBuilder builder(
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("storage_cache_impl::AttachmentHash::toString")));
    builder.add(QStringLiteral("m_hash.size()"), QString::number(m_hash.size()));
    builder.add(QStringLiteral("m_textMessageIdToAttachmentIdsMap.size()"),
                QString::number(m_textMessageIdToAttachmentIdsMap.size()));
    return builder.toString();
}

} // namespace storage_cache_impl
