#pragma once

namespace corvan_server_control_protocol {
class ServerErrorEvent;
}

namespace corvan_server_control_executor_impl {

class CorvanServerControlExecutorImpl;

// Logs the control server's error; nothing else.
class ServerErrorEventHandler
{
public:
    static void handle(const corvan_server_control_protocol::ServerErrorEvent &event,
                       CorvanServerControlExecutorImpl *executor);
};

} // namespace corvan_server_control_executor_impl
