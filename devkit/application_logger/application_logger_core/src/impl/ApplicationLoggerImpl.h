#pragma once

#include "ApplicationLogger.h"

#include <QByteArray>
#include <QList>
#include <QRecursiveMutex>
#include <QRegExp>
#include <QString>

#include <atomic>

namespace application_logger_impl {

class ApplicationLoggerImpl : public ApplicationLogger
{
    Q_OBJECT

public:
    static constexpr qsizetype MaxRecentLogSize = 1048576;

    ApplicationLoggerImpl();
    ~ApplicationLoggerImpl() override;

    ApplicationLoggerConfig config() const override;
    void setConfig(const ApplicationLoggerConfig &config) override;
    QString newCrashReportFileName() override;
    bool deleteCrashReports() override;
    QString recentLogText(int maximumLength) const override;
    QList<QFileInfo> logFileNames() const override;
    QList<QFileInfo> crashReportFileNames() const override;
    QDir logsDirectory() const override;
    QDir crashReportsDirectory() const override;

    void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text);

    // Qt sends a message raised inside a message handler straight to stderr,
    // so the logger's own parts hand their messages from there over directly.
    static void logFromHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);

    // Guards the configuration, the filter, the tail, the log file and all output.
    // Recursive: setConfig logs while holding it, and a slot on logEvent may log again.
    static QRecursiveMutex &mutex();

private:
    bool accepts(const LogEvent &event) const;
    void appendToRecentLog(const QByteArray &line);

    ApplicationLoggerConfig m_config;
    QList<QRegExp> m_filters;
    // The tail is one ring of MaxRecentLogSize bytes, made at the first line,
    // rather than a buffer per line: each line was allocated by the thread that
    // logged it and kept a page of that thread's heap resident long after a
    // burst of connections went.
    QByteArray m_recentLog;
    // The oldest byte in the ring, and the bytes held from there on.
    qsizetype m_recentLogStart = 0;
    qsizetype m_recentLinesSize = 0;
    // The length of each line held, the oldest first.
    QList<qsizetype> m_recentLineSizes;
    // Read without the lock so that a message too verbose for the configuration
    // is dropped before it is un-escaped or formatted.
    std::atomic<int> m_maxSeverity { LogSeverity::Critical };
};

// One case-sensitive wildcard pattern per line; blank lines and lines starting with "#" are skipped.
QList<QRegExp> buildFilters(const QString &filterText);
// True when some pattern matches the name from its first character.
bool matchesFilters(const QList<QRegExp> &filters, const QString &shortFunctionName);
// Warnings and worse go to stderr unflushed, the rest to stdout with a flush.
void writeToConsole(LogSeverity severity, const QByteArray &line);
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);
void restoreDefaultMessageHandler();

} // namespace application_logger_impl
