#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/SimulateServerCrashRequest.h"

namespace network_message_processor_impl {

// An administrator's test of the crash reporting: a fault in the main
// thread (type 0) ends the server before any answer; one in a worker
// thread of its own (type 1) ends it just after the answer may have left;
// any other type answers and changes nothing.
class SimulateServerCrashRequestHandler final
    : public RequestHandlerOf<client_server_protocol::SimulateServerCrashRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
};

} // namespace network_message_processor_impl
