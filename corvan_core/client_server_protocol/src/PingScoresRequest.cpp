/*
 * Encodes and decodes a request whose only argument is its request id. A list without a readable
 * id is logged and gives the default request.
 */
#include "client_server_protocol/PingScoresRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

PingScoresRequest PingScoresRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return PingScoresRequest();
    }
    return PingScoresRequest(requestId);
}

ArgList PingScoresRequest::toArgs() const
{
    return messageArgs(requestId());
}

QString PingScoresRequest::toString() const
{
    // With no fields of its own, the request adds nothing to what the base builder prints.
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(PingScoresRequest);
