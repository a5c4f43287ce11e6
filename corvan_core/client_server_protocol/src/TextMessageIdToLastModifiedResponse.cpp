/*
 * Answers a request for last-modified times with the room, the range that was asked for and a map
 * from message id to time. It travels as five arguments: four numbers, then the map packed into
 * one byte array by NetworkMessageUtil. fromArgs accepts the response only if the numbers and the
 * map can both be read.
 */
#include "client_server_protocol/TextMessageIdToLastModifiedResponse.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessageIdToLastModifiedResponse::TextMessageIdToLastModifiedResponse(
    qint32 requestId, qint64 roomId, const EntityIdRange &requestedTextMessageIdRange,
    const EntityIdToLastModifiedMap &textMessageIdToLastModifiedMap)
    : Response(NetworkMessageType::TextMessageIdToLastModifiedResponse, requestId, ResponseError())
    , m_roomId(roomId)
    , m_requestedTextMessageIdRange(requestedTextMessageIdRange)
    , m_textMessageIdToLastModifiedMap(textMessageIdToLastModifiedMap)
{
}

TextMessageIdToLastModifiedResponse TextMessageIdToLastModifiedResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto firstTextMessageId = in.read<qint64>();
    const auto lastTextMessageId = in.read<qint64>();
    const auto mapBytes = in.read<QByteArray>();
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap;
    // The map is unpacked only when all five arguments were read. If either step fails, the list
    // is logged and a default response returned, so the room and range are lost along with the
    // map.
    if (in.hasError() || !NetworkMessageUtil::fromByteArray(mapBytes, &textMessageIdToLastModifiedMap)) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessageIdToLastModifiedResponse();
    }
    return TextMessageIdToLastModifiedResponse(requestId, roomId,
                                               EntityIdRange(firstTextMessageId, lastTextMessageId),
                                               textMessageIdToLastModifiedMap);
}

ArgList TextMessageIdToLastModifiedResponse::toArgs() const
{
    // The range is sent beside the map because the map's keys need not reach its ends: for a range
    // of 10 to 20 with entries for 12 and 15 only, the receiver still learns that 10 to 20 was
    // covered.
    return messageArgs(requestId(), m_roomId, m_requestedTextMessageIdRange.firstEntityId(),
                       m_requestedTextMessageIdRange.lastEntityId(),
                       NetworkMessageUtil::toByteArray(m_textMessageIdToLastModifiedMap));
}

QString TextMessageIdToLastModifiedResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_requestedTextMessageIdRange.toString()"), m_requestedTextMessageIdRange.toString());
    // Unlike a plain count, this adds the map's own text.
    builder.add(QStringLiteral("m_textMessageIdToLastModifiedMap.toString()"),
                m_textMessageIdToLastModifiedMap.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessageIdToLastModifiedResponse);
