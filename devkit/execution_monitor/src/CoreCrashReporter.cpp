/*
 * Writes the crash text to the log, without quoting or escaping it.
 */
#include "CoreCrashReporter.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(crashCategory, "crash")
}

void CoreCrashReporter::onCrashReport(const QString &crashText)
{
    qCCritical(crashCategory).noquote() << crashText;
}
