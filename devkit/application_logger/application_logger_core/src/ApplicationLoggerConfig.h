#pragma once

#include "LogSeverity.h"

#include <QString>

// Settings of the application logger.
class ApplicationLoggerConfig
{
public:
    static constexpr qint64 MinFileSize = 1048576;
    static constexpr qint64 MaxFileSize = 1073741824;
    static constexpr int MinFileCount = 1;
    static constexpr int MaxFileCount = 1024;

    // The null configuration.
    ApplicationLoggerConfig() = default;
    // Clamps the file size to 1 MiB..1 GiB and the file count to 1..1024.
    ApplicationLoggerConfig(bool consoleOutput, bool fileOutput, LogSeverity maxSeverity, qint64 maxFileSize,
                            int maxFileCount, bool filterEnabled, const QString &filterText,
                            const QString &logsDirectoryPath);

    // The configuration the logger starts with.
    static ApplicationLoggerConfig defaultConfig();

    // m_isNull takes no part.
    friend bool operator==(const ApplicationLoggerConfig &a, const ApplicationLoggerConfig &b);
    friend bool operator!=(const ApplicationLoggerConfig &a, const ApplicationLoggerConfig &b) { return !(a == b); }

    bool m_isNull = true;
    bool m_consoleOutput = false;
    bool m_fileOutput = false;
    LogSeverity m_maxSeverity = LogSeverity::Critical;
    qint64 m_maxFileSize = 0;
    int m_maxFileCount = 0;
    bool m_filterEnabled = false;
    QString m_filterText;
    // Empty means the default logs directory.
    QString m_logsDirectoryPath;
};
