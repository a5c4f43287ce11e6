#pragma once

#include <QByteArray>

namespace http_server_core_impl {

// The byte sequences that frame the parts of one multipart body.
struct MultipartBoundaryMarkers
{
    explicit MultipartBoundaryMarkers(const QByteArray &boundary);

    QByteArray boundary;
    QByteArray openingLine;
    QByteArray delimiter;
    QByteArray partDelimiter;
    QByteArray finalDelimiter;
};

} // namespace http_server_core_impl
