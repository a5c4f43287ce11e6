#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"

class UserSession;

namespace network_message_processor_impl {

// Logs a client in through the local user table (or the directory, for its
// users when it is enabled), answers, and binds the connection to the
// session. The routine is chosen in a later turn of the event loop.
class LoginRequestHandler : public RequestHandlerOf<client_server_protocol::LoginRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

private:
    void selectLoginRoutine();
    void onLoginRoutineDone(const client_server_protocol::LoginResponse &loginResponse,
                            UserSession *userSessionOrNullptr);
    void answer(LoginResponseStatus status);
};

} // namespace network_message_processor_impl
