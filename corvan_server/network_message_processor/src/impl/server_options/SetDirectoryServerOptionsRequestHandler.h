#pragma once

#include "SetServerOptionsRequestHandler.h"
#include "client_server_protocol/SetDirectoryServerOptionsRequest.h"

namespace network_message_processor_impl {

// Stores the directory server options; the administrator password only
// when the request says to change it, since clients never see it.
class SetDirectoryServerOptionsRequestHandler final
    : public SetServerOptionsRequestHandler<
          client_server_protocol::SetDirectoryServerOptionsRequest,
          client_server_protocol::SetDirectoryServerOptionsResponse,
          &ServerPropertyEngine::directoryServerOptions, &ServerPropertyEngine::setDirectoryServerOptions>
{
public:
    using SetServerOptionsRequestHandler::SetServerOptionsRequestHandler;

protected:
    DirectoryServerOptions recordToStore(const DirectoryServerOptions &stored) const override;
};

} // namespace network_message_processor_impl
