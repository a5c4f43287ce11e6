#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/ClearStorageCacheRequest.h"

namespace network_message_processor_impl {

// Drops every cache of the storage, and tells the process's memory use
// before and after.
class ClearStorageCacheRequestHandler final : public RequestHandlerOf<client_server_protocol::ClearStorageCacheRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
