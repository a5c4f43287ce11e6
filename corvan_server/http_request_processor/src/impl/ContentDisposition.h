#pragma once

#include <QString>

class QMimeType;

namespace http_request_processor_impl {

// The "Content-Disposition" of a stored file: the name quoted without
// control characters and with quotes and backslashes escaped, then again
// percent-encoded as UTF-8 for clients that read that form.
QString contentDisposition(const QString &dispositionType, const QString &fileName);

// Whether a browser would run or render a body of this type as a page of
// the API's origin (HTML, SVG, XML, scripts); such a file goes out as an
// attachment, never inline.
bool isActiveContentType(const QMimeType &mimeType);

} // namespace http_request_processor_impl
