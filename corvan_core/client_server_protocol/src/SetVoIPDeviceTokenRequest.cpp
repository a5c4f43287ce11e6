/*
 * Moves a device token between the request object and its argument list of request id and token,
 * and prints it for debugging. Only the request is coded here; the response gets its behaviour
 * from its base template.
 */
#include "client_server_protocol/SetVoIPDeviceTokenRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetVoIPDeviceTokenRequest::SetVoIPDeviceTokenRequest(qint32 requestId, const QString &voIPDeviceToken)
    : Request(NetworkMessageType::SetVoIPDeviceTokenRequest, requestId)
    , m_voIPDeviceToken(voIPDeviceToken)
{
}

SetVoIPDeviceTokenRequest SetVoIPDeviceTokenRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto voIPDeviceToken = in.read<QString>();
    // Checks that both values could be read. The token's content is not looked at, so an empty
    // string passes as a token.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetVoIPDeviceTokenRequest();
    }
    return SetVoIPDeviceTokenRequest(requestId, voIPDeviceToken);
}

ArgList SetVoIPDeviceTokenRequest::toArgs() const
{
    // Same order as the reads in fromArgs.
    return messageArgs(requestId(), m_voIPDeviceToken);
}

QString SetVoIPDeviceTokenRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_voIPDeviceToken"), m_voIPDeviceToken);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetVoIPDeviceTokenRequest);
CORVAN_MESSAGE_CLASS(SetVoIPDeviceTokenResponse);
