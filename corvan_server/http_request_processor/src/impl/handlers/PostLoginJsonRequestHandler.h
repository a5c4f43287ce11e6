#pragma once

#include "JsonRequestHandler.h"

#include "client_server_protocol/LoginResponse.h"

namespace http_request_processor_impl {

// POST login {"userName", "password"}: a web session, its id in the answer
// and in the session cookie. Every refusal reads the same, and empties the
// browser's cookie.
class PostLoginJsonRequestHandler : public JsonRequestHandlerOf<client_server_protocol::LoginResponse>
{
public:
    CORVAN_JSON_ROUTE(Post, "^login$")

protected:
    client_server_protocol::Request *createRequest() override;
    JsonResponse createJsonResponse(const client_server_protocol::Response &response) override;
    QJsonObject toJsonOf(const client_server_protocol::LoginResponse &response) override;
    void onResponseCreated(client_server_protocol::Response *response) override;
};

} // namespace http_request_processor_impl
