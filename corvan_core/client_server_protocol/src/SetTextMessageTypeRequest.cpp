/*
 * Translates a request to change a message's type to and from a positional argument list and
 * describes it for logs. The list holds request id, message id and type; fromArgs reads what
 * toArgs writes, so a change to one needs the same change in the other. Unreadable input is logged
 * and turned into a default-constructed request.
 */
#include "client_server_protocol/SetTextMessageTypeRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetTextMessageTypeRequest::SetTextMessageTypeRequest(qint32 requestId, qint64 textMessageId,
                                                     TextMessageType textMessageType)
    : Request(NetworkMessageType::SetTextMessageTypeRequest, requestId)
    , m_textMessageId(textMessageId)
    , m_textMessageType(textMessageType)
{
}

SetTextMessageTypeRequest SetTextMessageTypeRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageId = in.read<qint64>();
    // The type is read as a 16-bit number, so this width must agree with how messageArgs writes a
    // TextMessageType.
    const auto textMessageType = in.read<qint16>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetTextMessageTypeRequest();
    }
    // The number becomes a TextMessageType only after the error check has passed.
    return SetTextMessageTypeRequest(requestId, textMessageId, TextMessageType::fromInt(textMessageType));
}

ArgList SetTextMessageTypeRequest::toArgs() const
{
    return messageArgs(requestId(), m_textMessageId, m_textMessageType);
}

QString SetTextMessageTypeRequest::toString() const
{
    // No null-flag pair: a null request prints its fields too.
    ToStringBuilder builder(type().name());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_textMessageType.name()"), m_textMessageType.name());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetTextMessageTypeRequest);
CORVAN_MESSAGE_CLASS(SetTextMessageTypeResponse);
