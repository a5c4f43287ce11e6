#pragma once

#include "Attachment.h"
#include "FlatSet.h"

#include <QList>

// Attachments sorted by ascending id, no two with the same id.
class AttachmentSet
{
public:
    AttachmentSet() = default;
    // Sorts by id and keeps one attachment per id.
    AttachmentSet(const QList<Attachment> &attachments);

    const QList<Attachment> &attachments() const { return m_attachments; }
    qsizetype size() const { return m_attachments.size(); }
    bool isEmpty() const { return m_attachments.isEmpty(); }

    // Replaces the attachment with the same id, or inserts it in id order.
    void insertOrUpdate(const Attachment &attachment);
    // As the single form for each of other's attachments: theirs replace ours.
    void insertOrUpdate(const AttachmentSet &other);

    FlatSet<qint64> attachmentIds() const;

private:
    QList<Attachment> m_attachments;
};
