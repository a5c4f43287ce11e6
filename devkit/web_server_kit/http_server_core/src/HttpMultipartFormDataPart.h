#pragma once

#include "HttpContent.h"
#include "HttpHeader.h"

#include <QIODevice>
#include <QList>
#include <QSharedPointer>

// One part of a multipart form. Its content sits in a temporary file that is
// removed when the last copy of the body pointer goes, unless it was moved
// away first; the file's SHA-1 was taken as it arrived.
class HttpMultipartFormDataPart
{
public:
    HttpMultipartFormDataPart() = default;
    HttpMultipartFormDataPart(const HttpContent &headers, const QList<HttpHeader> &dispositionParameters,
                              const QSharedPointer<QIODevice> &body, const QByteArray &bodySha1);

    HttpContent headers() const { return m_headers; }
    QList<HttpHeader> dispositionParameters() const { return m_dispositionParameters; }
    QSharedPointer<QIODevice> body() const { return m_body; }
    // Raw bytes; empty for the null part.
    QByteArray bodySha1() const { return m_bodySha1; }
    bool hasBody() const;

private:
    HttpContent m_headers;
    QList<HttpHeader> m_dispositionParameters;
    QSharedPointer<QIODevice> m_body;
    QByteArray m_bodySha1;
};
