/*
 * Takes Qt messages from messageHandler and passes them through handleMessage: crash text is
 * stored first, too verbose messages are dropped without a lock, and the rest are formatted. Under
 * the shared mutex an event is then filtered, written to the console and the log file, added to
 * the ring of recent lines and emitted as a signal. setConfig replaces the settings, the compiled
 * filters and the atomic severity limit under that same mutex. The constructor must finish its
 * setup before it installs the handler.
 */
#include "ApplicationLoggerImpl.h"

#include "CrashReportUtil.h"
#include "LogFileWriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace application_logger_impl {

namespace {

// Null until the constructor has configured the logger and again once destruction starts; handlers
// on any thread read it.
std::atomic<ApplicationLoggerImpl *> s_logger { nullptr };

} // namespace

ApplicationLoggerImpl::ApplicationLoggerImpl()
{
    // Made before the logger, so both outlive it at process exit.
    closeLogFile();
    CrashReportUtil::prepare();
    qRegisterMetaType<LogEvent>("LogEvent");
    // Reported through the handler that is current until ours is installed.
    setConfig(ApplicationLoggerConfig::defaultConfig());
    // Stored before the handler is installed, because messageHandler silently drops a message that
    // finds no logger.
    s_logger.store(this);
    qInstallMessageHandler(messageHandler);
    // Runs when the QCoreApplication is destroyed, which comes before the logger's own destruction
    // at exit.
    qAddPostRoutine(restoreDefaultMessageHandler);
}

ApplicationLoggerImpl::~ApplicationLoggerImpl()
{
    // Messages from later static destructors must not reach a destroyed logger.
    s_logger.store(nullptr);
    const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    // Someone may have installed another handler over ours; that one is put back.
    if (previous != messageHandler)
        qInstallMessageHandler(previous);
}

QRecursiveMutex &ApplicationLoggerImpl::mutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

ApplicationLoggerConfig ApplicationLoggerImpl::config() const
{
    QMutexLocker locker(&mutex());
    return m_config;
}

void ApplicationLoggerImpl::setConfig(const ApplicationLoggerConfig &config)
{
    QMutexLocker locker(&mutex());
    if (config == m_config)
        return;
    m_config = config;
    // Compiled once here, so that messages are matched without parsing the filter text again.
    m_filters = buildFilters(config.m_filterText);
    m_maxSeverity.store(config.m_maxSeverity.value());

    // Logged after the new settings are in place, so these lines already follow them; with a limit
    // of Warning they are dropped.
    qInfo() << "Logs write to a log files are: " << (m_config.m_fileOutput ? "ENABLED" : "DISABLED");
    if (m_config.m_fileOutput)
        qInfo() << "Current Logs directory: " << logsDirectory().absolutePath();
    qInfo() << "Current Crash Reports directory: " << crashReportsDirectory().absolutePath();
}

QString ApplicationLoggerImpl::recentLogText(int maximumLength) const
{
    QMutexLocker locker(&mutex());
    const qsizetype limit = maximumLength < 0 ? m_recentLinesSize : std::min<qsizetype>(maximumLength, m_recentLinesSize);
    // The oldest bytes up to the ring's end, then on from its beginning.
    const qsizetype first = std::min(limit, MaxRecentLogSize - m_recentLogStart);
    QByteArray text;
    text.reserve(limit);
    // With the start at 1048570 and 100 bytes wanted, 6 come from the ring's end and 94 from its
    // beginning.
    text.append(m_recentLog.constData() + m_recentLogStart, first);
    text.append(m_recentLog.constData(), limit - first);
    return QString::fromUtf8(text);
}

void ApplicationLoggerImpl::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // A crash text is kept whatever the configuration says, and before any lock:
    // another thread may hold the logger while this one is going down.
    if (type == QtCriticalMsg && context.category && std::strcmp(context.category, "crash") == 0)
        CrashReportUtil::handle(text);

    if (LogEvent::severityFor(type).value() > m_maxSeverity.load(std::memory_order_relaxed))
        return;
    // Built before the lock is taken, so that un-escaping does not hold up other threads.
    const LogEvent event = LogEvent::fromQtMessage(type, context, text);

    QMutexLocker locker(&mutex());
    if (!accepts(event))
        return;
    const QByteArray line = event.lineBytes() + QByteArrayLiteral("\r\n");
    if (m_config.m_consoleOutput)
        writeToConsole(event.m_severity, line);
    if (m_config.m_fileOutput)
        writeToLogFile(m_config, line);
    appendToRecentLog(line);
    // The lock is still held, so a directly connected slot keeps other threads from writing until
    // it returns.
    emit logEvent(event);
}

bool ApplicationLoggerImpl::accepts(const LogEvent &event) const
{
    // Checked again under the lock, since another thread may have changed the configuration after
    // the relaxed read in handleMessage.
    if (event.m_severity.value() > m_config.m_maxSeverity.value())
        return false;
    return !m_config.m_filterEnabled || matchesFilters(m_filters, event.shortFunctionName());
}

void ApplicationLoggerImpl::appendToRecentLog(const QByteArray &line)
{
    // A line longer than the ring pushes every line out, itself included.
    if (line.size() > MaxRecentLogSize) {
        m_recentLogStart = 0;
        m_recentLinesSize = 0;
        m_recentLineSizes.clear();
        return;
    }
    // Drops whole lines until the new one fits. With 1048500 bytes held, a 200-byte line and an
    // oldest line of 150, one removal leaves 1048350, and the sum 1048550 fits. The size check
    // above guarantees an end, as an emptied ring has room for the line.
    while (m_recentLinesSize + line.size() > MaxRecentLogSize) {
        const qsizetype oldest = m_recentLineSizes.takeFirst();
        m_recentLogStart = (m_recentLogStart + oldest) % MaxRecentLogSize;
        m_recentLinesSize -= oldest;
    }
    // Filled at once, so that the tail's pages are resident from its first
    // line on rather than creeping in as lines come.
    if (m_recentLog.isEmpty())
        m_recentLog = QByteArray(MaxRecentLogSize, '\0');
    const qsizetype end = (m_recentLogStart + m_recentLinesSize) % MaxRecentLogSize;
    // A line may wrap: with the end at 1048570, a 20-byte line puts 6 bytes there and 14 at the
    // ring's beginning.
    const qsizetype first = std::min(line.size(), MaxRecentLogSize - end);
    char *ring = m_recentLog.data();
    std::memcpy(ring + end, line.constData(), size_t(first));
    std::memcpy(ring, line.constData() + first, size_t(line.size() - first));
    m_recentLinesSize += line.size();
    m_recentLineSizes.append(line.size());
}

QList<QRegExp> buildFilters(const QString &filterText)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<QRegExp> filters;
    for (const QString &part : filterText.split(lineBreak)) {
        // Trimmed before the "#" test, so an indented comment line is skipped too.
        const QString pattern = part.trimmed();
        if (pattern.isEmpty() || pattern.startsWith(QLatin1Char('#')))
            continue;
        filters.append(QRegExp(pattern, Qt::CaseSensitive, QRegExp::Wildcard));
    }
    return filters;
}

bool matchesFilters(const QList<QRegExp> &filters, const QString &shortFunctionName)
{
    for (const QRegExp &filter : filters) {
        // The match need not reach the end of the name: "A::f" accepts "A::foo", while "f" finds
        // "A::f" at index 3 and rejects it.
        if (filter.indexIn(shortFunctionName) == 0)
            return true;
    }
    // An empty list matches nothing, so an enabled filter without patterns holds back every event.
    return false;
}

void writeToConsole(LogSeverity severity, const QByteArray &line)
{
    if (severity.value() <= LogSeverity::Warning) {
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        return;
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Redirected stdout is usually fully buffered; unflushed lines would be lost if the process
    // crashed.
    std::fflush(stdout);
}

void ApplicationLoggerImpl::logFromHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Unlike messageHandler, this falls back to Qt's own output when there is no logger, so the
    // message is still seen.
    if (ApplicationLoggerImpl *logger = s_logger.load())
        logger->handleMessage(type, context, text);
    else
        qt_message_output(type, context, text);
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (ApplicationLoggerImpl *logger = s_logger.load())
        logger->handleMessage(type, context, text);
}

void restoreDefaultMessageHandler()
{
    qInstallMessageHandler(nullptr);
}

QList<QFileInfo> ApplicationLoggerImpl::logFileNames() const
{
    QMutexLocker locker(&mutex());
    return logFilesFor(m_config);
}

QDir ApplicationLoggerImpl::logsDirectory() const
{
    // setConfig calls this with the mutex already held, which works because the mutex is
    // recursive.
    QMutexLocker locker(&mutex());
    return logsDirectoryFor(m_config);
}

// The crash-report side takes no lock: a crashing thread must get through it
// while another thread holds the logger.
QString ApplicationLoggerImpl::newCrashReportFileName()
{
    return CrashReportUtil::newCrashReportFileName();
}

bool ApplicationLoggerImpl::deleteCrashReports()
{
    return CrashReportUtil::deleteCrashReports();
}

QList<QFileInfo> ApplicationLoggerImpl::crashReportFileNames() const
{
    return CrashReportUtil::crashReportFiles();
}

QDir ApplicationLoggerImpl::crashReportsDirectory() const
{
    return CrashReportUtil::crashReportsDirectory();
}

} // namespace application_logger_impl
