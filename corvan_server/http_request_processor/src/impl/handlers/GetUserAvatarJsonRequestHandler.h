#pragma once

#include "AvatarJsonRequestHandler.h"

namespace http_request_processor_impl {

// GET users/<userId>/avatar.jpg: the user's picture thumbnail; empty for a
// user without one.
class GetUserAvatarJsonRequestHandler : public AvatarJsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^users/\\d+/avatar.jpg$")

protected:
    client_server_protocol::Request *createRequest() override;

protected slots:
    void onResponseCreated(client_server_protocol::Response *response) override;
};

} // namespace http_request_processor_impl
