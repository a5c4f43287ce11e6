#pragma once

#include "ApplicationLoggerConfig.h"
#include "LogEvent.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>

// The process-wide sink of every Qt message: console, log files, crash reports
// and a tail of recent lines.
class ApplicationLogger : public QObject
{
    Q_OBJECT

public:
    // Creates the logger on the first call and installs it as the Qt message handler.
    static ApplicationLogger *instance();

    virtual ApplicationLoggerConfig config() const = 0;
    virtual void setConfig(const ApplicationLoggerConfig &config) = 0;
    virtual QString newCrashReportFileName() = 0;
    // False when a report could not be removed and is still there.
    virtual bool deleteCrashReports() = 0;
    // The oldest retained lines first, cut to maximumLength bytes (all when negative).
    virtual QString recentLogText(int maximumLength) const = 0;
    // Oldest first.
    virtual QList<QFileInfo> logFileNames() const = 0;
    // Oldest first.
    virtual QList<QFileInfo> crashReportFileNames() const = 0;
    virtual QDir logsDirectory() const = 0;
    virtual QDir crashReportsDirectory() const = 0;

signals:
    // Emitted for every output line, in the logging thread.
    void logEvent(LogEvent event);

protected:
    ApplicationLogger() = default;
};
