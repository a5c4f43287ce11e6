#pragma once

#include "HttpHeader.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Header lines in arrival order; names compare case-insensitively, values
// exactly. Several headers may share a name.
class HttpContent
{
public:
    QList<HttpHeader> headers() const { return m_headers; }

    QString header(const QString &name) const;
    bool hasHeader(const QString &name) const;
    void addHeader(const QString &name, const QString &value);
    void setHeader(const QString &name, const QString &value);
    void removeHeader(const QString &name);

    QString connection() const;
    QString contentType() const;
    QString contentDisposition() const;
    QString cookie() const;
    // -1 when absent, empty or not a number.
    qint64 contentLength() const;
    QByteArray multipartFormDataBoundary() const;
    bool isMultipartFormData() const;

    QByteArray headersText() const;

private:
    QList<HttpHeader> m_headers;
};
