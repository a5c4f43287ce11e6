/*
 * Carries a session's push notification options as a request id plus one byte array, which the
 * options class encodes and decodes itself. fromArgs and toArgs mirror each other in order.
 */
#include "client_server_protocol/SetUserPushNotificationOptionsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetUserPushNotificationOptionsRequest::SetUserPushNotificationOptionsRequest(
    qint32 requestId, const UserPushNotificationOptions &userPushNotificationOptions)
    : Request(NetworkMessageType::SetUserPushNotificationOptionsRequest, requestId)
    , m_userPushNotificationOptions(userPushNotificationOptions)
{
}

SetUserPushNotificationOptionsRequest SetUserPushNotificationOptionsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto options = in.read<QByteArray>();
    // Covers the id and the presence of a byte array, not the content of the options, which is
    // decoded later.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserPushNotificationOptionsRequest();
    }
    // Options that do not decode still leave a request with the id it was sent with.
    return SetUserPushNotificationOptionsRequest(requestId, UserPushNotificationOptions::fromByteArray(options));
}

ArgList SetUserPushNotificationOptionsRequest::toArgs() const
{
    return messageArgs(requestId(), m_userPushNotificationOptions.toByteArray());
}

QString SetUserPushNotificationOptionsRequest::toString() const
{
    // Starts from the bare type name instead of debugTextBuilder(), so the request id has to be
    // added by hand.
    ToStringBuilder builder(type().name());
    builder.add(QStringLiteral("requestId()"), QString::number(requestId()));
    builder.add(QStringLiteral("m_userPushNotificationOptions.toString()"), m_userPushNotificationOptions.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserPushNotificationOptionsRequest);
CORVAN_MESSAGE_CLASS(SetUserPushNotificationOptionsResponse);
