#pragma once

#include <QString>

// One header line; also a URL query item or a Content-Disposition parameter.
// The default-built header is the null header that lookups return when they
// find nothing.
class HttpHeader
{
public:
    HttpHeader() = default;
    HttpHeader(const QString &name, const QString &value);

    bool isNull() const { return m_isNull; }
    QString name() const { return m_name; }
    QString value() const { return m_value; }

private:
    bool m_isNull = true;
    QString m_name;
    QString m_value;
};
