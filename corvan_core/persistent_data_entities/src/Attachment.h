/*
 * Holds one attachment's record as a plain value: the ids that place it, the state and facts of
 * its file, and two UTC times in milliseconds. Only the modification time has a setter; any other
 * change means assigning a whole new record.
 */
#pragma once

#include "AttachmentProperties.h"
#include "AttachmentState.h"

#include <QByteArray>
#include <QString>

// A file sent with a text message.
class Attachment
{
public:
    // Leaves a null record with ids, size and times at 0, so a 0 id alone does not show where a
    // record came from; isNull() does.
    Attachment() = default;
    Attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, AttachmentState attachmentState,
               const QString &fileName, qint64 fileSize, const QByteArray &fileChecksum,
               const AttachmentProperties &properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 attachmentId() const { return m_attachmentId; }
    qint64 textMessageId() const { return m_textMessageId; }
    qint64 roomId() const { return m_roomId; }
    AttachmentState attachmentState() const { return m_attachmentState; }
    const QString &fileName() const { return m_fileName; }
    qint64 fileSize() const { return m_fileSize; }
    // As the client computed them.
    const QByteArray &fileChecksum() const { return m_fileChecksum; }
    const AttachmentProperties &properties() const { return m_properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }

    // Whether the attachment, message and room ids all match; an update must
    // not move an attachment.
    bool hasSameIds(const Attachment &other) const;
    void setLastModifiedUtcMillis(qint64 lastModifiedUtcMillis);

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_attachmentId = 0;
    qint64 m_textMessageId = 0;
    qint64 m_roomId = 0;
    // AttachmentState has no default constructor, so the defaulted constructor above needs this
    // initializer. A null record therefore also reports an upload in progress; check isNull()
    // before using the state.
    AttachmentState m_attachmentState = AttachmentState::UploadFromClientToServerInProgress;
    QString m_fileName;
    qint64 m_fileSize = 0;
    QByteArray m_fileChecksum;
    AttachmentProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
