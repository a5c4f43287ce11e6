/*
 * Carries a window of messages, their attachments and their comment counts to and from wire
 * arguments. Each of the three collections is packed into its own byte array: messages and
 * attachments by their serializers, the counts by the two helpers here, which use a nested
 * ArgList. fromArgs needs all three to unpack; one failure discards the whole response, logs the
 * arguments and returns a default-constructed one. The helpers mirror each other, so their layout
 * has to change in both together.
 */
#include "client_server_protocol/TextMessagesInRoomResponse.h"

#include "AttachmentSerializer.h"
#include "MessageCodec.h"
#include "TextMessageSerializer.h"

#include <limits>

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// The comment counts: Int32 number of entries, then Int64 message id and
// Int32 count per entry, ascending ids.
QByteArray textMessagesInRoomResponseCountsToByteArray(const QMap<qint64, qint32> &counts)
{
    // Counts of 2 for message 5 and 0 for message 9 become the five items 2, 5, 2, 9, 0. An empty
    // map becomes the single item 0, which the reader accepts as an empty map.
    ArgList args;
    args.appendInt32(qint32(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendInt32(it.value());
    }
    return args.bytes();
}

// Entries are taken as they are found, so a count beyond the items fails
// at the first missing one without anything sized by it; empty bytes have
// no count and fail.
bool textMessagesInRoomResponseCountsFromByteArray(const QByteArray &bytes, QMap<qint64, qint32> *counts)
{
    ArgList args;
    qint32 size = 0;
    // The size is signed on the wire, so a negative one is refused here; otherwise the loop would
    // not run and the bytes would pass as an empty map.
    if (!ArgList::fromByteArray(bytes, &args) || !args.getInt32(0, &size) || size < 0)
        return false;
    // Filled apart from the caller's map, which is assigned only after the last entry was read. A
    // failure halfway leaves *counts as it was.
    QMap<qint64, qint32> read;
    // Item 0 is the size, so entry i sits at items 2 * i + 1 and 2 * i + 2: entry 0 at 1 and 2,
    // entry 1 at 3 and 4. The 64-bit index keeps this sum from overflowing for large sizes.
    for (qint64 i = 0; i < size; ++i) {
        qint64 textMessageId = 0;
        qint32 count = 0;
        if (!args.getInt64(2 * i + 1, &textMessageId) || !args.getInt32(2 * i + 2, &count))
            return false;
        // If an id occurs twice, insert replaces the earlier count, so the last one wins and the
        // map ends up smaller than size.
        read.insert(textMessageId, count);
    }
    *counts = read;
    return true;
}

} // namespace

TextMessagesInRoomResponse::TextMessagesInRoomResponse(qint32 requestId, qint64 roomId, qint64 parentMessageId,
                                                       const TextMessageSet &textMessages,
                                                       const AttachmentSet &attachments,
                                                       const QMap<qint64, qint32> &commentCountByMessageId)
    : Response(NetworkMessageType::TextMessagesInRoomResponse, requestId, ResponseError())
    , m_roomId(roomId)
    , m_parentMessageId(parentMessageId)
    , m_textMessages(textMessages)
    , m_attachments(attachments)
    , m_commentCountByMessageId(commentCountByMessageId)
{
}

TextMessagesInRoomResponse TextMessagesInRoomResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto parentMessageId = in.read<qint64>();
    const auto textMessageBytes = in.read<QByteArray>();
    const auto attachmentBytes = in.read<QByteArray>();
    const auto countBytes = in.read<QByteArray>();
    TextMessageSet textMessages;
    AttachmentSet attachments;
    QMap<qint64, qint32> commentCountByMessageId;
    // The tests run left to right and stop at the first failure, so later collections may still be
    // empty at that point. None of them is used unless all have been unpacked.
    if (in.hasError() || !TextMessageSerializer::fromByteArray(textMessageBytes, &textMessages)
        || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachments)
        || !textMessagesInRoomResponseCountsFromByteArray(countBytes, &commentCountByMessageId)) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessagesInRoomResponse();
    }
    return TextMessagesInRoomResponse(requestId, roomId, parentMessageId, textMessages, attachments,
                                      commentCountByMessageId);
}

ArgList TextMessagesInRoomResponse::toArgs() const
{
    // Whole: the request handler has kept the window within the frame limit.
    return messageArgs(requestId(), m_roomId, m_parentMessageId,
                       TextMessageSerializer::toByteArray(m_textMessages, std::numeric_limits<int>::max(), nullptr),
                       AttachmentSerializer::toByteArray(m_attachments),
                       textMessagesInRoomResponseCountsToByteArray(m_commentCountByMessageId));
}

// Prints only the sizes of the collections, so the text stays short however large the window is.
QString TextMessagesInRoomResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_parentMessageId"), QString::number(m_parentMessageId));
    builder.add(QStringLiteral("m_textMessages.size()"), QString::number(m_textMessages.size()));
    builder.add(QStringLiteral("m_attachments.size()"), QString::number(m_attachments.size()));
    builder.add(QStringLiteral("m_commentCountByMessageId.size()"), QString::number(m_commentCountByMessageId.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessagesInRoomResponse);
