#pragma once

#include "RequestHandler.h"

#include "client_server_protocol/NetworkMessage.h"

namespace network_message_processor_impl {

// The base of the handler of one request class: it keeps its own copy of
// the request, so the caller's message may go as soon as the factory returns.
template<typename RequestClass>
class RequestHandlerOf : public RequestHandler
{
public:
    using Request = RequestClass;

    explicit RequestHandlerOf(const RequestClass &request) : m_request(request) {}

    const RequestClass &request() const { return m_request; }

    client_server_protocol::Response *createServerErrorResponse(const QString &text) const override
    {
        using namespace client_server_protocol;
        const QSharedPointer<Response> response =
            NetworkMessage::createErrorResponse(m_request, ResponseError(ResponseErrorCode::ServerError, text));
        return response ? static_cast<Response *>(response->clone()) : nullptr;
    }

protected:
    const RequestClass m_request;
};

} // namespace network_message_processor_impl
