/*
 * Turns the question about a user name into a request id and the name, and back. Both directions
 * share one argument order, and a failed read is logged and gives a default-constructed request
 * with an empty name.
 */
#include "client_server_protocol/IsUserNameAvailableRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

IsUserNameAvailableRequest::IsUserNameAvailableRequest(qint32 requestId, const QString &userName)
    : Request(NetworkMessageType::IsUserNameAvailableRequest, requestId)
    , m_userName(userName)
{
}

IsUserNameAvailableRequest IsUserNameAvailableRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userName = in.read<QString>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return IsUserNameAvailableRequest();
    }
    return IsUserNameAvailableRequest(requestId, userName);
}

ArgList IsUserNameAvailableRequest::toArgs() const
{
    return messageArgs(requestId(), m_userName);
}

QString IsUserNameAvailableRequest::toString() const
{
    // Printed without its request id.
    ToStringBuilder builder(type().name());
    // This text doesn't start from debugTextBuilder() as most messages here do, so the null flag
    // has to be added by hand.
    builder.addBool(QStringLiteral("m_isNull"), isNull());
    builder.add(QStringLiteral("m_userName"), m_userName);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(IsUserNameAvailableRequest);
