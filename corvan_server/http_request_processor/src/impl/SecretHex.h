#pragma once

#include <QByteArray>
#include <QString>

namespace http_request_processor_impl {

// Hex of credentials (session ids, tokens): decoded strictly, two digits of
// either case per byte, and never logged; a log line shows only the length.
class SecretHex
{
public:
    // False, leaving *out alone, on an odd length or a character that is not
    // a hex digit. An empty input decodes to empty bytes.
    static bool decode(const QByteArray &hex, QByteArray *out);
    // "***(length)".
    static QString masked(const QByteArray &secret);
};

} // namespace http_request_processor_impl
