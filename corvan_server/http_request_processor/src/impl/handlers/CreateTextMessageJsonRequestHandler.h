#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// The endpoints that post a plain-text message whose text is the "content"
// of the JSON body; a body that is no JSON object or array builds no
// request, any other "content" than a string is an empty text, and a text
// longer than a message may hold is answered 413.
class CreateTextMessageJsonRequestHandler : public JsonRequestHandler
{
protected:
    client_server_protocol::Request *createRequestWithError(JsonResponse *jsonResponse) override;
    client_server_protocol::Request *createTextMessageRequest(qint64 roomId, qint64 parentTextMessageId) const;

private:
    mutable JsonResponse m_refusal;
};

} // namespace http_request_processor_impl
