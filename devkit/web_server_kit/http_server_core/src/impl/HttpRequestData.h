#pragma once

#include "HttpContent.h"
#include "HttpMethod.h"
#include "HttpMultipartFormData.h"

#include <QByteArray>
#include <QString>

namespace http_server_core_impl {

// The pieces of one request while it is being read.
struct HttpRequestData
{
    HttpMethod method = HttpMethod::Get;
    QString uri;
    QByteArray version;
    HttpContent headers;
    QByteArray body;
    HttpMultipartFormData multipartFormData;
};

} // namespace http_server_core_impl
