/*
 * Converts attachments to bytes and back, singly as a record of ten fields or as a set through
 * BlobList. Empty bytes stand for a null attachment in both directions. The set overloads call the
 * single ones for each element, and a result is assigned to the target only after everything has
 * been read.
 */
#include "AttachmentSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "BlobList.h"

#include <QDebug>

namespace client_server_protocol {

QByteArray AttachmentSerializer::toByteArray(const Attachment &attachment)
{
    if (attachment.isNull())
        return QByteArray();
    // The order of these calls is the byte format: the single fromByteArray reads the same ten
    // fields in the same order, so a change here needs the same change there.
    ArgList args;
    args.appendInt64(attachment.attachmentId());
    args.appendInt64(attachment.textMessageId());
    args.appendInt64(attachment.roomId());
    args.appendInt8(attachment.attachmentState().value());
    args.appendString(attachment.fileName());
    args.appendInt64(attachment.fileSize());
    args.appendByteArray(attachment.fileChecksum());
    // The properties are nested as one byte array, so they take one field of the record whatever
    // they contain.
    args.appendByteArray(attachment.properties().toByteArray());
    args.appendInt64(attachment.createdUtcMillis());
    args.appendInt64(attachment.lastModifiedUtcMillis());
    return args.bytes();
}

QByteArray AttachmentSerializer::toByteArray(const AttachmentSet &attachments)
{
    return client_server_protocol_impl::BlobList::write(attachments.attachments(),
                                                        [](const Attachment &a) { return toByteArray(a); });
}

bool AttachmentSerializer::fromByteArray(const QByteArray &bytes, Attachment *attachment)
{
    if (bytes.isEmpty()) {
        *attachment = Attachment();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 attachmentId = reader.readInt64();
    const qint64 textMessageId = reader.readInt64();
    const qint64 roomId = reader.readInt64();
    const qint8 attachmentState = reader.readInt8();
    const QString fileName = reader.readString();
    const qint64 fileSize = reader.readInt64();
    const QByteArray fileChecksum = reader.readByteArray();
    const QByteArray properties = reader.readByteArray();
    const qint64 createdUtcMillis = reader.readInt64();
    const qint64 lastModifiedUtcMillis = reader.readInt64();
    // One check covers all ten reads; until it passes, the values stay in locals.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *attachment = Attachment(attachmentId, textMessageId, roomId, AttachmentState::fromInt(attachmentState), fileName,
                             fileSize, fileChecksum, AttachmentProperties::fromByteArray(properties),
                             createdUtcMillis, lastModifiedUtcMillis);
    return true;
}

bool AttachmentSerializer::fromByteArray(const QByteArray &bytes, AttachmentSet *attachments)
{
    QList<Attachment> read;
    QString errorText;
    // The parameter type of BlobList::read picks the single-attachment overload of fromByteArray.
    // Elements gather in a local list, so a failure halfway drops those already read.
    if (!client_server_protocol_impl::BlobList::read<Attachment>(bytes, &fromByteArray, &read, &errorText)) {
        // An empty text means that an attachment was refused, which the single overload has
        // already logged; an extra line would be blank.
        if (!errorText.isEmpty())
            qCritical() << errorText;
        return false;
    }
    *attachments = AttachmentSet(read);
    return true;
}

} // namespace client_server_protocol
