/*
 * Finds the text that follows the code in a status line. Codes with a phrase of their own are
 * matched first, then the hundred they belong to gives a general word, and a code outside 100 to
 * 599 falls back to its own digits.
 */
#include "HttpResponseStatusCode.h"

#include <QDebug>

// Returns a non-empty text for whatever value the object holds, so a caller needs no check. For
// example, 404 gives "Not Found" from the switch, 418 passes through it and gives "Client-Error",
// and 600 is logged and gives "600".
QString HttpResponseStatusCode::reasonPhrase() const
{
    switch (m_value) {
    case 100: return QStringLiteral("Continue");
    case 101: return QStringLiteral("Switching Protocols");
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 202: return QStringLiteral("Accepted");
    case 203: return QStringLiteral("Non-Authoritative Information");
    case 204: return QStringLiteral("No Content");
    case 205: return QStringLiteral("Reset Content");
    case 206: return QStringLiteral("Partial Content");
    case 300: return QStringLiteral("Multiple Choices");
    case 301: return QStringLiteral("Moved Permanently");
    case 302: return QStringLiteral("Found");
    case 303: return QStringLiteral("See Other");
    case 304: return QStringLiteral("Not Modified");
    case 305: return QStringLiteral("Use Proxy");
    case 307: return QStringLiteral("Temporary Redirect");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 402: return QStringLiteral("Payment Required");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 405: return QStringLiteral("Method Not Allowed");
    case 406: return QStringLiteral("Not Acceptable");
    case 407: return QStringLiteral("Proxy Authentication Required");
    case 408: return QStringLiteral("Request Time-out");
    case 409: return QStringLiteral("Conflict");
    case 410: return QStringLiteral("Gone");
    case 411: return QStringLiteral("Length Required");
    case 412: return QStringLiteral("Precondition Failed");
    case 413: return QStringLiteral("Request Entity Too Large");
    case 414: return QStringLiteral("Request-URI Too Large");
    case 415: return QStringLiteral("Unsupported Media Type");
    case 416: return QStringLiteral("Requested range not satisfiable");
    case 417: return QStringLiteral("Expectation Failed");
    case 429: return QStringLiteral("Too Many Requests");
    case 500: return QStringLiteral("Internal Server Error");
    case 501: return QStringLiteral("Not Implemented");
    case 502: return QStringLiteral("Bad Gateway");
    case 503: return QStringLiteral("Service Unavailable");
    case 504: return QStringLiteral("Gateway Time-out");
    case 505: return QStringLiteral("HTTP Version not supported");
    // Not an error yet: the ranges below still name the code's class.
    default: break;
    }
    // Starts at 102 because 100 and 101 have returned from the switch already. The other ranges
    // start at their full hundred, although some of their codes can no longer arrive here; 306,
    // for one, does and becomes "Redirection".
    if (m_value >= 102 && m_value <= 199)
        return QStringLiteral("Informational");
    if (m_value >= 200 && m_value <= 299)
        return QStringLiteral("Success");
    if (m_value >= 300 && m_value <= 399)
        return QStringLiteral("Redirection");
    if (m_value >= 400 && m_value <= 499)
        return QStringLiteral("Client-Error");
    if (m_value >= 500 && m_value <= 599)
        return QStringLiteral("Server-Error");
    // Reached only below 100 or above 599. The constructor takes any int, so such a value, zero
    // and negatives included, shows up here at the earliest.
    qCritical() << "Unexpected m_value:" << m_value;
    return QString::number(m_value);
}
