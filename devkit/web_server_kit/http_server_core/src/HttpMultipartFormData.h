#pragma once

#include "HttpMultipartFormDataPart.h"

#include <QList>
#include <QString>

// The parts of a multipart/form-data body in arrival order; empty for a
// request without one.
class HttpMultipartFormData
{
public:
    QString boundary() const { return m_boundary; }
    QList<HttpMultipartFormDataPart> parts() const { return m_parts; }

    void setBoundary(const QString &boundary) { m_boundary = boundary; }
    void addPart(const HttpMultipartFormDataPart &part) { m_parts.append(part); }

private:
    QString m_boundary;
    QList<HttpMultipartFormDataPart> m_parts;
};
