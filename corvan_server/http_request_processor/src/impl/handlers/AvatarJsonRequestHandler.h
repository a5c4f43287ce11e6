#pragma once

#include "JsonRequestHandler.h"

namespace http_request_processor_impl {

// The endpoints that answer a JPEG picture.
class AvatarJsonRequestHandler : public JsonRequestHandler
{
protected:
    // Status 200 with the picture as "avatar.jpg", even an empty one.
    void finishWithPicture(const QByteArray &picture);
};

} // namespace http_request_processor_impl
