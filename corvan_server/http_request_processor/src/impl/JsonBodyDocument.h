#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace http_request_processor_impl {

// The JSON document of a request body. A body of megabytes may hold
// millions of small values, each a record of the parsed document: it costs
// the main thread over ten times the time and memory of one long text, so
// a body with more values than a request can use is refused unparsed.
class JsonBodyDocument
{
public:
    // Values, keys and containers together; an empty array or object
    // counts one more.
    static constexpr int MaxValues = 10000;

    // The parsed document; a null one with error set when the body does
    // not parse, holds more than MaxValues values (DocumentTooLarge) or a
    // text with half a surrogate pair (IllegalEscapeSequence).
    static QJsonDocument parse(const QByteArray &body, QJsonParseError *error);
};

} // namespace http_request_processor_impl
