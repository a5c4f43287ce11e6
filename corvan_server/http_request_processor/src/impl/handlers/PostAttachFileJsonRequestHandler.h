#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// POST messages/<messageId>/attachments: the multipart body's files
// attached to an existing message, one after the other.
class PostAttachFileJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

public:
    CORVAN_JSON_ROUTE(Post, "^messages/\\d+/attachments$")

    void start() override;

private:
    void onTaskFinished(const JsonResponse &result);
};

} // namespace http_request_processor_impl
