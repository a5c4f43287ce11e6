/*
 * Encodes and decodes the request to end a session and its response. The request carries a request
 * id and the hash of a session id, the response a request id and an error. Each fromArgs() reads
 * in the order its toArgs() writes and falls back to a default object when a read fails.
 */
#include "client_server_protocol/DeleteUserSessionRequest.h"

#include "MessageCodec.h"

#include "ArgReader.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

DeleteUserSessionRequest::DeleteUserSessionRequest(qint32 requestId, const QByteArray &userSessionIdHash)
    : Request(NetworkMessageType::DeleteUserSessionRequest, requestId)
    , m_userSessionIdHash(userSessionIdHash)
{
}

DeleteUserSessionRequest DeleteUserSessionRequest::fromArgs(const ArgList &args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const QByteArray userSessionIdHash = reader.readByteArray();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        // The default request has an empty userSessionIdHash().
        return DeleteUserSessionRequest();
    }
    return DeleteUserSessionRequest(requestId, userSessionIdHash);
}

ArgList DeleteUserSessionRequest::toArgs() const
{
    return messageArgs(requestId(), m_userSessionIdHash);
}

QString DeleteUserSessionRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The hash is raw bytes, not text, so it is shown as hex.
    builder.addHex(QStringLiteral("userSessionIdHash"), m_userSessionIdHash);
    return builder.toString();
}

DeleteUserSessionResponse DeleteUserSessionResponse::fromArgs(const ArgList &args)
{
    // The same two values in the same order as ErrorOnlyResponse, but read through
    // MessageArgReader.
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // The request id is lost here too, so this result cannot be matched to the request it
        // answers.
        return DeleteUserSessionResponse();
    }
    return DeleteUserSessionResponse(requestId, error);
}

ArgList DeleteUserSessionResponse::toArgs() const
{
    return messageArgs(requestId(), error());
}

QString DeleteUserSessionResponse::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(DeleteUserSessionRequest);
CORVAN_MESSAGE_CLASS(DeleteUserSessionResponse);
