/*
 * Precomputes a multipart body's framing markers from its boundary.
 */
#include "MultipartBoundaryMarkers.h"

namespace http_server_core_impl {

// Members initialise in declaration order, so delimiter must stay declared before the two markers
// built from it.
MultipartBoundaryMarkers::MultipartBoundaryMarkers(const QByteArray &boundary)
    : boundary(boundary), openingLine("--" + boundary + "\r\n"), delimiter("\r\n--" + boundary),
      partDelimiter(delimiter + "\r\n"), finalDelimiter(delimiter + "--\r\n")
{
}

} // namespace http_server_core_impl
