#pragma once

#include "JsonRequestHandler.h"

class Attachment;

namespace http_request_processor_impl {

// GET attachments/<attachmentId>: the attachment's record;
// GET attachments/<attachmentId>/<file name>: its file, when the name,
// percent-decoded, is the stored one.
class GetAttachmentJsonRequestHandler : public JsonRequestHandler
{
public:
    CORVAN_JSON_ROUTE(Get, "^attachments/\\d+(?:/[^/]+)?$")

protected:
    client_server_protocol::Request *createRequest() override;

protected slots:
    void onResponseCreated(client_server_protocol::Response *response) override;

private:
    void sendFile(const Attachment &attachment);
};

} // namespace http_request_processor_impl
