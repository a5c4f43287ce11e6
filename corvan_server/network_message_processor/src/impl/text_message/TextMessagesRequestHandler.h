#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/TextMessagesRequest.h"

namespace network_message_processor_impl {

// The messages with the given ids, of the requester's rooms only; the
// response keeps those that fit into a frame, lowest ids first, and a
// message too large for any frame goes out cut, as on the other roads.
class TextMessagesRequestHandler : public RequestHandlerOf<client_server_protocol::TextMessagesRequest>
{
public:
    // Messages read at once: a batch of the longest holds about 130 MB,
    // not the gigabytes of ten thousand, and ten thousand short ones take
    // few more queries than one.
    static constexpr qsizetype ReadBatchSize = 64;

    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
