/*
 * Converts a request for last-modified times to and from four arguments: the request id, the room
 * id, and the first and last message id of the range. The range is not sent as a unit; toArgs
 * splits it into its ends and fromArgs joins them again.
 */
#include "client_server_protocol/TextMessageIdToLastModifiedRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessageIdToLastModifiedRequest::TextMessageIdToLastModifiedRequest(qint32 requestId, qint64 roomId,
                                                                       const EntityIdRange &textMessageIdRange)
    : Request(NetworkMessageType::TextMessageIdToLastModifiedRequest, requestId)
    , m_roomId(roomId)
    , m_textMessageIdRange(textMessageIdRange)
{
}

TextMessageIdToLastModifiedRequest TextMessageIdToLastModifiedRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // This and the next two reads are all qint64, so a changed order would not show up as a read
    // error but as a wrong room or range.
    const auto roomId = in.read<qint64>();
    const auto firstTextMessageId = in.read<qint64>();
    const auto lastTextMessageId = in.read<qint64>();
    // Checked before the range is built, so an unreadable end does not produce a range that looks
    // real.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessageIdToLastModifiedRequest();
    }
    // Ends in the wrong order are kept: such a range holds no message.
    return TextMessageIdToLastModifiedRequest(requestId, roomId,
                                              EntityIdRange(firstTextMessageId, lastTextMessageId));
}

ArgList TextMessageIdToLastModifiedRequest::toArgs() const
{
    // First end before last, as fromArgs expects.
    return messageArgs(requestId(), m_roomId, m_textMessageIdRange.firstEntityId(),
                       m_textMessageIdRange.lastEntityId());
}

QString TextMessageIdToLastModifiedRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_textMessageIdRange.toString()"), m_textMessageIdRange.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessageIdToLastModifiedRequest);
