#pragma once

namespace corvan_server_control_protocol {
class CreateOrUpdateAdminAccountCommand;
}

namespace corvan_server_control_executor_impl {

class CorvanServerControlExecutorImpl;

// Creates the named user as an administrator, or gives an existing one the
// command's password hash when the command is newer than the user.
class CreateOrUpdateAdminAccountCommandHandler
{
public:
    static void handle(const corvan_server_control_protocol::CreateOrUpdateAdminAccountCommand &command,
                       CorvanServerControlExecutorImpl *executor);
};

} // namespace corvan_server_control_executor_impl
