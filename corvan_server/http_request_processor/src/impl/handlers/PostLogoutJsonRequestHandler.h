#pragma once

#include "JsonRequestHandler.h"

#include "client_server_protocol/LogoutRequest.h"

namespace http_request_processor_impl {

// POST logout: ends the session that authenticated the request; a request
// authenticated without a session ends none.
class PostLogoutJsonRequestHandler : public JsonRequestHandlerOf<client_server_protocol::LogoutResponse>
{
public:
    CORVAN_JSON_ROUTE(Post, "^logout$")

protected:
    client_server_protocol::Request *createRequest() override;
    QJsonObject toJsonOf(const client_server_protocol::LogoutResponse &) override { return QJsonObject(); }
};

} // namespace http_request_processor_impl
