#pragma once

#include <QString>

// The crash handler main installs: it logs the crash text unchanged, critical,
// in the logging category "crash", which the logger turns into a
// crash-report file.
class CoreCrashReporter
{
public:
    CoreCrashReporter() = delete;

    static void onCrashReport(const QString &crashText);
};
