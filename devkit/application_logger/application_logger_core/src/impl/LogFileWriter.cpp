#include "LogFileWriter.h"

#include "ApplicationDataDirectory.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace application_logger_impl {

namespace {

constexpr QLatin1String LogFileExtension(".log");

QFile &currentLogFile()
{
    static QFile file;
    return file;
}

// isOwn is false for the current working directory, the last resort: nothing
// there is ours to delete.
QDir resolveLogsDirectory(const ApplicationLoggerConfig &config, bool *isOwn)
{
    *isOwn = true;
    if (!config.m_logsDirectoryPath.isEmpty()) {
        const QString path = QDir::toNativeSeparators(config.m_logsDirectoryPath);
        if (QDir().mkpath(path))
            return QDir(path);
    }
    const QString defaultPath = ApplicationDataDirectory::subdirectory(QStringLiteral("logs"));
    if (!defaultPath.isEmpty())
        return QDir(defaultPath);
    *isOwn = false;
    return QDir();
}

QList<QFileInfo> logFilesIn(const QDir &directory)
{
    QList<QFileInfo> files;
    const QFileInfoList entries =
        directory.entryInfoList({QLatin1Char('*') + LogFileExtension}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (isLogFileName(entry.fileName()))
            files.append(entry);
    }
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    });
    return files;
}

// Whether another process writes the file: each writer holds a shared lock
// on its current file for as long as it has it open.
bool isLogFileInUse(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool isInUse = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return isInUse;
}

void deleteOldLogFiles(const QDir &directory, int maxFileCount, const QString &currentPath)
{
    QList<QFileInfo> others = logFilesIn(directory);
    // The open file is never a candidate, even when a clock change made an
    // older file look newer.
    others.removeIf([&](const QFileInfo &file) { return file.absoluteFilePath() == currentPath; });
    // Nor is the one another process writes: a second start that is refused
    // its storage's lock would take the running server's log from under it.
    qsizetype excess = others.size() - (maxFileCount - 1);
    for (qsizetype i = 0; i < others.size() && excess > 0; ++i) {
        const QString path = others.at(i).absoluteFilePath();
        if (isLogFileInUse(path))
            continue;
        QFile::remove(path);
        --excess;
    }
}

} // namespace

QDir logsDirectoryFor(const ApplicationLoggerConfig &config)
{
    bool isOwn = false;
    return resolveLogsDirectory(config, &isOwn);
}

QList<QFileInfo> logFilesFor(const ApplicationLoggerConfig &config)
{
    return logFilesIn(logsDirectoryFor(config));
}

void writeToLogFile(const ApplicationLoggerConfig &config, const QByteArray &line)
{
    QFile &file = currentLogFile();
    if (file.isOpen() && file.size() > config.m_maxFileSize)
        file.close();

    if (!file.isOpen()) {
        bool isOwn = false;
        const QDir directory = resolveLogsDirectory(config, &isOwn);
        file.setFileName(directory.absolutePath() + QLatin1Char('/')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss-zzz"))
                         + LogFileExtension);
        // NewOnly: a file of the same millisecond is never overwritten; the
        // line is dropped and the next one tries a new name.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | QIODevice::NewOnly))
            return;
        // Released with the descriptor, when the file is closed or the process ends.
        ::flock(int(file.handle()), LOCK_SH | LOCK_NB);
        if (isOwn)
            deleteOldLogFiles(directory, config.m_maxFileCount, QFileInfo(file).absoluteFilePath());
    }

    // A line that does not fit whole (a full disk) is cut off again and the
    // file kept for the next one: a new file for each line would be empty
    // and push the older files, whose lines were written, out of the count.
    const qint64 end = file.pos();
    if (file.write(line) != line.size() && !file.resize(end))
        file.close();
}

void closeLogFile()
{
    currentLogFile().close();
}

bool isLogFileName(const QString &fileName)
{
    // '#' stands for a digit; no static objects, as lines may still arrive
    // while the process's statics are torn down.
    static constexpr char Shape[] = "####-##-##-##-##-##-###.log";
    if (fileName.size() != qsizetype(sizeof Shape - 1))
        return false;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (Shape[i] == '#' ? c < QLatin1Char('0') || c > QLatin1Char('9') : c != QLatin1Char(Shape[i]))
            return false;
    }
    return true;
}

} // namespace application_logger_impl
