/*
 * Turns a request that holds nothing but its request id into an argument list and back.
 */
#include "client_server_protocol/ClearStorageCacheRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

ClearStorageCacheRequest ClearStorageCacheRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    // There is no hasError() check, so a bad list still gives a request and nothing is logged.
    return ClearStorageCacheRequest(in.read<qint32>());
}

ArgList ClearStorageCacheRequest::toArgs() const
{
    return messageArgs(requestId());
}

QString ClearStorageCacheRequest::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ClearStorageCacheRequest);
