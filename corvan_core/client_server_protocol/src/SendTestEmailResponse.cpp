/*
 * Moves the outcome of a test mail between object and argument list as the request id followed by
 * one text. No separate success flag is sent, so the text alone carries the outcome.
 */
#include "client_server_protocol/SendTestEmailResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SendTestEmailResponse::SendTestEmailResponse(qint32 requestId, const QString &errorText)
    : Response(NetworkMessageType::SendTestEmailResponse, requestId, ResponseError())
    , m_errorText(errorText)
{
}

SendTestEmailResponse SendTestEmailResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto errorText = in.read<QString>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The default response has an empty text, the same as for a mail that was sent, so a
        // caller must test for a null response before reading the text.
        return SendTestEmailResponse();
    }
    return SendTestEmailResponse(requestId, errorText);
}

ArgList SendTestEmailResponse::toArgs() const
{
    return messageArgs(requestId(), m_errorText);
}

QString SendTestEmailResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_errorText"), m_errorText);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SendTestEmailResponse);
