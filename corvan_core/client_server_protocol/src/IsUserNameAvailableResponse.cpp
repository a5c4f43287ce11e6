/*
 * Turns the yes-or-no answer about a user name into a request id and one bool, and back. The bool
 * is the whole answer: toArgs writes no error.
 */
#include "client_server_protocol/IsUserNameAvailableResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// The empty ResponseError fills the base class, as this answer has no way to take an error from
// its caller.
IsUserNameAvailableResponse::IsUserNameAvailableResponse(qint32 requestId, bool isUserNameAvailable)
    : Response(NetworkMessageType::IsUserNameAvailableResponse, requestId, ResponseError())
    , m_isUserNameAvailable(isUserNameAvailable)
{
}

IsUserNameAvailableResponse IsUserNameAvailableResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto isUserNameAvailable = in.read<bool>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The flag defaults to false here, so an unreadable answer never reports the name as
        // available.
        return IsUserNameAvailableResponse();
    }
    return IsUserNameAvailableResponse(requestId, isUserNameAvailable);
}

ArgList IsUserNameAvailableResponse::toArgs() const
{
    return messageArgs(requestId(), m_isUserNameAvailable);
}

QString IsUserNameAvailableResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.addBool(QStringLiteral("m_isUserNameAvailable"), m_isUserNameAvailable);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(IsUserNameAvailableResponse);
