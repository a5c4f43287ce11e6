#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace http_request_processor_impl {

// The indented JSON of an object, byte for byte what
// QJsonDocument::toJson(QJsonDocument::Indented) writes, written straight
// into one buffer: every answer of the web API is made of it, and Qt's
// writer builds each string, indent and value in a buffer of its own first.
// size() tells the same bytes' length and line breaks without writing them.
class IndentedJson
{
public:
    struct Size
    {
        qint64 bytes = 0;
        qint64 lineBreaks = 0;
    };

    static QByteArray of(const QJsonObject &object);
    static Size size(const QJsonObject &object);
    // The bytes of the text as the writer escapes it, without quotes.
    static qint64 escapedBytes(QStringView text);
};

} // namespace http_request_processor_impl
