#pragma once

#include "HttpContent.h"
#include "HttpHeader.h"

#include <QIODevice>
#include <QList>
#include <QSharedPointer>

// One part of a multipart form. Its content sits in a temporary file that is
// removed when the last copy of the body pointer goes.
class HttpMultipartFormDataPart
{
public:
    HttpMultipartFormDataPart() = default;
    HttpMultipartFormDataPart(const HttpContent &headers, const QList<HttpHeader> &dispositionParameters,
                              const QSharedPointer<QIODevice> &body);

    HttpContent headers() const { return m_headers; }
    QList<HttpHeader> dispositionParameters() const { return m_dispositionParameters; }
    QSharedPointer<QIODevice> body() const { return m_body; }
    bool hasBody() const;

private:
    HttpContent m_headers;
    QList<HttpHeader> m_dispositionParameters;
    QSharedPointer<QIODevice> m_body;
};
