#pragma once

#include <QString>

namespace application_logger_impl {

// The application data directory the logs and crash-report folders live in:
// Qt's writable application data location, unless a test has put its own
// directory in place so that it never writes into the user's data.
class ApplicationDataDirectory
{
public:
    static QString path();
    // An empty path goes back to the standard location. Call before logging.
    static void setPath(const QString &path);

    // Creates <application data>/<name> with its parents; empty when there is
    // no application data directory or the folder cannot be created.
    static QString subdirectory(const QString &name);
};

} // namespace application_logger_impl
