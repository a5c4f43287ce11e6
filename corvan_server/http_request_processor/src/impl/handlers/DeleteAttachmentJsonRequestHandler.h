#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// DELETE attachments/<attachmentId>: the attachment with its file.
class DeleteAttachmentJsonRequestHandler : public JsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Delete, "^attachments/\\d+$")

protected:
    client_server_protocol::Request *createRequest() override;
};

} // namespace http_request_processor_impl
