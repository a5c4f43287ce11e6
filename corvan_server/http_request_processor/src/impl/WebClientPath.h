#pragma once

#include <QString>

namespace http_request_processor_impl {

// The request paths that name files of the web client.
class WebClientPath
{
public:
    // Whether the whole path matches the web client's pattern: "/" and
    // names ending in html, js, css or ico, letter case counting.
    static bool isWebClientPath(const QString &path);
    // The path with empty and "." segments dropped and each ".." taking its
    // parent away; null when it climbs above "/" or holds a NUL character.
    static QString normalized(const QString &path);
};

} // namespace http_request_processor_impl
