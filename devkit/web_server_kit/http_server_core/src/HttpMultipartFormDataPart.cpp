/*
 * Carries one parsed form part by value; copies share one body device through the shared pointer.
 */
#include "HttpMultipartFormDataPart.h"

HttpMultipartFormDataPart::HttpMultipartFormDataPart(const HttpContent &headers,
                                                     const QList<HttpHeader> &dispositionParameters,
                                                     const QSharedPointer<QIODevice> &body,
                                                     const QByteArray &bodySha1)
    : m_headers(headers), m_dispositionParameters(dispositionParameters), m_body(body), m_bodySha1(bodySha1)
{
}

// False for a null pointer, a closed device and an open but empty one alike.
bool HttpMultipartFormDataPart::hasBody() const
{
    return m_body && m_body->isOpen() && m_body->size() > 0;
}
