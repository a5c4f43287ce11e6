/*
 * Implements a value object that describes one file attached to a text message in a room: its ids,
 * state, file data, properties and two timestamps. The constructor fills all of it at once, and of
 * the methods here only setLastModifiedUtcMillis() changes anything afterwards.
 */
#include "Attachment.h"

#include "StringUtil.h"
#include "ToStringBuilder.h"

// An object built here always has m_isNull false, whatever values it is given, zero ids included.
// Nothing is checked.
Attachment::Attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, AttachmentState attachmentState,
                       const QString &fileName, qint64 fileSize, const QByteArray &fileChecksum,
                       const AttachmentProperties &properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false)
    , m_attachmentId(attachmentId)
    , m_textMessageId(textMessageId)
    , m_roomId(roomId)
    , m_attachmentState(attachmentState)
    , m_fileName(fileName)
    , m_fileSize(fileSize)
    , m_fileChecksum(fileChecksum)
    , m_properties(properties)
    , m_createdUtcMillis(createdUtcMillis)
    , m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

bool Attachment::hasSameIds(const Attachment &other) const
{
    // Compares identity, not content: 7/100/10 and 7/101/10 differ, while two copies with another
    // state or file name still match.
    return m_attachmentId == other.m_attachmentId && m_textMessageId == other.m_textMessageId
           && m_roomId == other.m_roomId;
}

void Attachment::setLastModifiedUtcMillis(qint64 lastModifiedUtcMillis)
{
    // The value is taken as it is, even if it lies before the creation time.
    m_lastModifiedUtcMillis = lastModifiedUtcMillis;
}

QString Attachment::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("Attachment::toString")));
    builder.addBool(QStringLiteral("m_isNull"), m_isNull);
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_attachmentState.name()"), m_attachmentState.name());
    builder.add(QStringLiteral("m_fileName"), m_fileName);
    builder.add(QStringLiteral("m_fileSize"), QString::number(m_fileSize));
    // The checksum is raw bytes, so it goes through addHex() and not add().
    builder.addHex(QStringLiteral("QString(m_fileChecksum.toHex())"), m_fileChecksum);
    builder.add(QStringLiteral("m_properties.toString()"), m_properties.toString());
    builder.add(QStringLiteral("m_createdUtcMillis"), QString::number(m_createdUtcMillis));
    builder.add(QStringLiteral("m_lastModifiedUtcMillis"), QString::number(m_lastModifiedUtcMillis));
    return builder.toString();
}
