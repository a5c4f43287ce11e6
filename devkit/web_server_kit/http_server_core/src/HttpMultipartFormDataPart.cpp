#include "HttpMultipartFormDataPart.h"

HttpMultipartFormDataPart::HttpMultipartFormDataPart(const HttpContent &headers,
                                                     const QList<HttpHeader> &dispositionParameters,
                                                     const QSharedPointer<QIODevice> &body)
    : m_headers(headers), m_dispositionParameters(dispositionParameters), m_body(body)
{
}

bool HttpMultipartFormDataPart::hasBody() const
{
    return m_body && m_body->isOpen() && m_body->size() > 0;
}
