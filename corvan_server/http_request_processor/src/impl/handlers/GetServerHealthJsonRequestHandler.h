/*
 * Declares the server-health endpoint: createRequest supplies the protocol request, and the
 * template argument fixes the response type that toJsonOf receives, so the handler itself needs no
 * cast.
 */
#pragma once

#include "JsonRequestHandler.h"

#include "client_server_protocol/ServerHealthResponse.h"

namespace http_request_processor_impl {

// GET server-health: the server's health figures, for administrators.
class GetServerHealthJsonRequestHandler : public JsonRequestHandlerOf<client_server_protocol::ServerHealthResponse>
{
public:
    CORVAN_JSON_ROUTE(Get, "^server-health$")

protected:
    client_server_protocol::Request *createRequest() override;
    QJsonObject toJsonOf(const client_server_protocol::ServerHealthResponse &response) override;
};

} // namespace http_request_processor_impl
