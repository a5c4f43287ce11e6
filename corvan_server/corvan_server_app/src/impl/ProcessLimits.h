#pragma once

#include <QtGlobal>

namespace corvan_server_app_impl {

// The limits of the process that decide how much load it takes.
class ProcessLimits
{
public:
    // Raises the soft limit of open files to the hard one, since a login
    // default of about a thousand would cap the clients near that number.
    // The soft limit afterwards, -1 when it cannot be read.
    static qint64 raiseOpenFilesLimit();
    // A write past the file size limit then fails like a full disk instead
    // of ending the process.
    static void ignoreFileSizeSignal();
};

} // namespace corvan_server_app_impl
