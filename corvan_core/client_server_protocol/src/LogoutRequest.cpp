/*
 * Encodes and decodes both halves of a logout. The request is a list of one item, its id; the
 * response adds the error, which here does travel on the wire. Each fromArgs logs a list it cannot
 * read and returns a default-constructed message.
 */
#include "client_server_protocol/LogoutRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

LogoutRequest LogoutRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return LogoutRequest();
    }
    return LogoutRequest(requestId);
}

ArgList LogoutRequest::toArgs() const
{
    return messageArgs(requestId());
}

QString LogoutRequest::toString() const
{
    return debugTextBuilder().toString();
}

LogoutResponse LogoutResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    // Read second because toArgs writes the request id first and the error after it; the reader
    // goes by position.
    const auto error = in.read<ResponseError>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return LogoutResponse();
    }
    return LogoutResponse(requestId, error);
}

ArgList LogoutResponse::toArgs() const
{
    return messageArgs(requestId(), error());
}

QString LogoutResponse::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(LogoutRequest);
CORVAN_MESSAGE_CLASS(LogoutResponse);
