/*
 * Turns the request that names an existing user session into two arguments, request id and session
 * id, and back. The session id travels in full through toArgs, but both the error log and the
 * debug text hide it.
 */
#include "client_server_protocol/InitConnectionRequest.h"

#include "MessageCodec.h"

#include "DebugTextUtil.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Place of the session id, counted from 0 and after the request id; it must follow any change of
// order in toArgs.
constexpr qint64 InitConnectionRequestUserSessionIdIndex = 1;

} // namespace

InitConnectionRequest::InitConnectionRequest(qint32 requestId, const QByteArray &userSessionId)
    : Request(NetworkMessageType::InitConnectionRequest, requestId)
    , m_userSessionId(userSessionId)
{
}

InitConnectionRequest InitConnectionRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userSessionId = in.read<QByteArray>();
    if (in.hasError()) {
        // A list that fails to decode may still hold a session id.
        qCritical() << "Wrong args:" << maskedArgsText(args, {InitConnectionRequestUserSessionIdIndex});
        return InitConnectionRequest();
    }
    return InitConnectionRequest(requestId, userSessionId);
}

ArgList InitConnectionRequest::toArgs() const
{
    return messageArgs(requestId(), m_userSessionId);
}

QString InitConnectionRequest::toString() const
{
    // The session id is a credential: only its length is shown.
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_userSessionId"), DebugTextUtil::secret(m_userSessionId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(InitConnectionRequest);
