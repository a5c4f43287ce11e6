/*
 * Builds and compares the logger's settings. The limits are applied once, at construction, so a
 * value written to a field afterwards is not clamped.
 */
#include "ApplicationLoggerConfig.h"

#include <algorithm>

// A file size of 500 becomes 1048576 and a file count of 0 becomes 1.
ApplicationLoggerConfig::ApplicationLoggerConfig(bool consoleOutput, bool fileOutput, LogSeverity maxSeverity,
                                                 qint64 maxFileSize, int maxFileCount, bool filterEnabled,
                                                 const QString &filterText, const QString &logsDirectoryPath)
    : m_isNull(false)
    , m_consoleOutput(consoleOutput)
    , m_fileOutput(fileOutput)
    , m_maxSeverity(maxSeverity)
    , m_maxFileSize(std::clamp(maxFileSize, MinFileSize, MaxFileSize))
    , m_maxFileCount(std::clamp(maxFileCount, MinFileCount, MaxFileCount))
    , m_filterEnabled(filterEnabled)
    , m_filterText(filterText)
    , m_logsDirectoryPath(logsDirectoryPath)
{
}

ApplicationLoggerConfig ApplicationLoggerConfig::defaultConfig()
{
    return ApplicationLoggerConfig(true, true, LogSeverity::Debug, MinFileSize, 10, false, QString(), QString());
}

// ApplicationLoggerImpl::setConfig returns early on equality, so a setting left out of this
// comparison could be changed without taking effect.
bool operator==(const ApplicationLoggerConfig &a, const ApplicationLoggerConfig &b)
{
    return a.m_consoleOutput == b.m_consoleOutput && a.m_fileOutput == b.m_fileOutput
        && a.m_maxSeverity == b.m_maxSeverity && a.m_maxFileSize == b.m_maxFileSize
        && a.m_maxFileCount == b.m_maxFileCount && a.m_filterEnabled == b.m_filterEnabled
        && a.m_filterText == b.m_filterText && a.m_logsDirectoryPath == b.m_logsDirectoryPath;
}
