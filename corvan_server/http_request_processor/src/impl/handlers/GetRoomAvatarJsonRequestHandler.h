#pragma once

#include "AvatarJsonRequestHandler.h"

namespace http_request_processor_impl {

// GET rooms/<roomId>/avatar.jpg: the picture of the member with the
// smallest id, other than the caller, that has one; only for the caller's
// rooms.
class GetRoomAvatarJsonRequestHandler : public AvatarJsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^rooms/\\d+/avatar.jpg$")

protected:
    client_server_protocol::Request *createRequest() override;

protected slots:
    void onResponseCreated(client_server_protocol::Response *response) override;
};

} // namespace http_request_processor_impl
