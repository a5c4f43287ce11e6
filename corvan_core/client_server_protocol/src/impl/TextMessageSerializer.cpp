/*
 * Converts text messages to bytes and back, singly or as a set. The single-message writer and
 * reader share one layout of ten items by position, with the type as Int16 and the markup as Int8.
 * The set writer builds its list itself because it must stop at a byte limit, while the set reader
 * goes through BlobList and the single-message reader. A null message and empty bytes stand for
 * each other.
 */
#include "TextMessageSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "BlobList.h"

#include <QDebug>

namespace client_server_protocol {

QByteArray TextMessageSerializer::toByteArray(const TextMessage &textMessage)
{
    if (textMessage.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(textMessage.textMessageId());
    args.appendInt64(textMessage.userId());
    args.appendInt64(textMessage.roomId());
    args.appendInt64(textMessage.parentTextMessageId());
    args.appendInt16(textMessage.textMessageType().value());
    args.appendInt8(textMessage.textMarkupType().value());
    args.appendString(textMessage.text());
    args.appendByteArray(textMessage.properties().toByteArray());
    args.appendInt64(textMessage.createdUtcMillis());
    args.appendInt64(textMessage.lastModifiedUtcMillis());
    return args.bytes();
}

QByteArray TextMessageSerializer::toByteArray(const TextMessageSet &textMessages, int maxBytes, int *count)
{
    const QList<TextMessage> &messages = textMessages.textMessages();
    // Preset for the case that everything fits; the cut below overwrites it.
    if (count)
        *count = int(messages.size());
    // Each message only appends its item, so checking the running size
    // keeps the whole cut linear in the bytes written.
    ArgList args;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        args.appendByteArray(toByteArray(messages.at(i)));
        // The limit counts the whole list, item framing included, and a size equal to it still
        // fits. With maxBytes 100 and items of 40 bytes, the third makes 120 and is removed, so
        // the count is 2. When the first message alone is too long, the list comes back empty with
        // count 0.
        if (args.bytes().size() > maxBytes) {
            args.removeLast();
            if (count)
                *count = int(i);
            // Stopping here, without trying shorter messages further on, keeps the result an
            // unbroken run from the start of the set.
            break;
        }
    }
    return args.bytes();
}

bool TextMessageSerializer::fromByteArray(const QByteArray &bytes, TextMessage *textMessage)
{
    if (bytes.isEmpty()) {
        *textMessage = TextMessage();
        return true;
    }
    ArgReader reader(bytes);
    const qint64 textMessageId = reader.readInt64();
    const qint64 userId = reader.readInt64();
    const qint64 roomId = reader.readInt64();
    const qint64 parentTextMessageId = reader.readInt64();
    const qint16 textMessageType = reader.readInt16();
    const qint8 textMarkupType = reader.readInt8();
    const QString text = reader.readString();
    const QByteArray properties = reader.readByteArray();
    const qint64 createdUtcMillis = reader.readInt64();
    const qint64 lastModifiedUtcMillis = reader.readInt64();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *textMessage = TextMessage(textMessageId, userId, roomId, parentTextMessageId,
                               TextMessageType::fromInt(textMessageType), TextMarkupType::fromInt(textMarkupType),
                               text, TextMessageProperties::fromByteArray(properties), createdUtcMillis,
                               lastModifiedUtcMillis);
    return true;
}

bool TextMessageSerializer::fromByteArray(const QByteArray &bytes, TextMessageSet *textMessages)
{
    QList<TextMessage> read;
    QString errorText;
    if (!client_server_protocol_impl::BlobList::read<TextMessage>(bytes, &fromByteArray, &read, &errorText)) {
        if (!errorText.isEmpty())
            qCritical() << errorText;
        return false;
    }
    *textMessages = TextMessageSet(read);
    return true;
}

} // namespace client_server_protocol
