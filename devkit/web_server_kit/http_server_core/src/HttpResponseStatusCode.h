/*
 * Wraps a status code as a plain value; the number is stored unchecked.
 */
#pragma once

#include <QString>

class HttpResponseStatusCode
{
public:
    /* Not explicit, so a plain int such as 200 can be assigned directly. */
    HttpResponseStatusCode(int value) : m_value(value) {}

    int value() const { return m_value; }
    QString reasonPhrase() const;
    bool isRedirection() const { return m_value >= 300 && m_value <= 399; }

private:
    int m_value;
};
