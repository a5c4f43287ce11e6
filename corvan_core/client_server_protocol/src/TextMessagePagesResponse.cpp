/*
 * Carries the pages of one room's messages to and from wire arguments. The page list travels as a
 * single byte array nested among the arguments, packed by toArgs and unpacked by fromArgs through
 * NetworkMessageUtil. Decoding can therefore fail at two levels, the arguments and the nested
 * bytes, and either failure is logged and ends in a default-constructed response.
 */
#include "client_server_protocol/TextMessagePagesResponse.h"

#include "MessageCodec.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessagePagesResponse::TextMessagePagesResponse(qint32 requestId, qint64 roomId,
                                                   const EntityPageList &textMessagePages)
    : Response(NetworkMessageType::TextMessagePagesResponse, requestId, ResponseError())
    , m_roomId(roomId)
    , m_textMessagePages(textMessagePages)
{
}

TextMessagePagesResponse TextMessagePagesResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto pageBytes = in.read<QByteArray>();
    EntityPageList textMessagePages;
    // The reader is asked first, so the page bytes are unpacked only when all three reads
    // succeeded. The list is filled through the pointer and used only after this test has passed.
    if (in.hasError() || !NetworkMessageUtil::fromByteArray(pageBytes, &textMessagePages)) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessagePagesResponse();
    }
    return TextMessagePagesResponse(requestId, roomId, textMessagePages);
}

ArgList TextMessagePagesResponse::toArgs() const
{
    return messageArgs(requestId(), m_roomId, NetworkMessageUtil::toByteArray(m_textMessagePages));
}

QString TextMessagePagesResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_textMessagePages"), m_textMessagePages.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessagePagesResponse);
