#pragma once

#include "ApplicationLoggerConfig.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QList>

// The log files: one current file receives every output line while file
// output is on; it is closed once it exceeds the size limit, and opening a
// new one deletes the oldest log files beyond the count limit, save the
// current files of other processes. All of it runs under the logger's mutex.
namespace application_logger_impl {

// The configured directory, else <application data>/logs, else the current
// working directory; each attempt creates the directory.
QDir logsDirectoryFor(const ApplicationLoggerConfig &config);
// This program's log files in the effective directory, oldest modification first.
QList<QFileInfo> logFilesFor(const ApplicationLoggerConfig &config);
void writeToLogFile(const ApplicationLoggerConfig &config, const QByteArray &line);
// Closes the current log file; the next line opens a new one.
void closeLogFile();

// "yyyy-MM-dd-hh-mm-ss-zzz.log", the only names rotation deletes.
bool isLogFileName(const QString &fileName);

} // namespace application_logger_impl
