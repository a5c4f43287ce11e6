#pragma once

namespace corvan_server_control_protocol {
class ServerInitialInfoRequest;
}

namespace corvan_server_control_executor_impl {

class CorvanServerControlExecutorImpl;

// Answers with the process id, the working directory and the listen address.
class ServerInitialInfoRequestHandler
{
public:
    static void handle(const corvan_server_control_protocol::ServerInitialInfoRequest &request,
                       CorvanServerControlExecutorImpl *executor);
};

} // namespace corvan_server_control_executor_impl
