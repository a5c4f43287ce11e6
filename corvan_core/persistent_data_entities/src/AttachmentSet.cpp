#include "AttachmentSet.h"

#include <algorithm>

namespace {

bool attachmentIdLess(const Attachment &attachment, qint64 attachmentId)
{
    return attachment.attachmentId() < attachmentId;
}

} // namespace

AttachmentSet::AttachmentSet(const QList<Attachment> &attachments)
    : m_attachments(attachments)
{
    // Stable, so the first of several attachments with one id is the one kept.
    std::stable_sort(m_attachments.begin(), m_attachments.end(),
                     [](const Attachment &a, const Attachment &b) { return a.attachmentId() < b.attachmentId(); });
    const auto end =
        std::unique(m_attachments.begin(), m_attachments.end(),
                    [](const Attachment &a, const Attachment &b) { return a.attachmentId() == b.attachmentId(); });
    m_attachments.erase(end, m_attachments.end());
}

void AttachmentSet::insertOrUpdate(const Attachment &attachment)
{
    const qint64 id = attachment.attachmentId();
    // Appending in id order and changing the newest attachment need no search.
    if (m_attachments.isEmpty() || m_attachments.constLast().attachmentId() < id) {
        m_attachments.append(attachment);
        return;
    }
    if (m_attachments.constLast().attachmentId() == id) {
        m_attachments.last() = attachment;
        return;
    }
    const qsizetype index =
        std::lower_bound(m_attachments.cbegin(), m_attachments.cend(), id, attachmentIdLess) - m_attachments.cbegin();
    if (m_attachments.at(index).attachmentId() == id)
        m_attachments[index] = attachment;
    else
        m_attachments.insert(index, attachment);
}

void AttachmentSet::insertOrUpdate(const AttachmentSet &other)
{
    // One merge of two sorted lists gives what inserting them one by one
    // gives, without moving the tail of the list once per attachment.
    if (other.m_attachments.isEmpty())
        return;
    if (m_attachments.isEmpty()) {
        m_attachments = other.m_attachments;
        return;
    }
    QList<Attachment> merged;
    merged.reserve(m_attachments.size() + other.m_attachments.size());
    auto ours = m_attachments.cbegin();
    auto theirs = other.m_attachments.cbegin();
    while (ours != m_attachments.cend() && theirs != other.m_attachments.cend()) {
        if (ours->attachmentId() < theirs->attachmentId()) {
            merged.append(*ours++);
        } else {
            if (ours->attachmentId() == theirs->attachmentId())
                ++ours;
            merged.append(*theirs++);
        }
    }
    std::copy(ours, m_attachments.cend(), std::back_inserter(merged));
    std::copy(theirs, other.m_attachments.cend(), std::back_inserter(merged));
    m_attachments = merged;
}

FlatSet<qint64> AttachmentSet::attachmentIds() const
{
    FlatSet<qint64> ids;
    for (const Attachment &attachment : m_attachments)
        ids.insert(attachment.attachmentId());
    return ids;
}
