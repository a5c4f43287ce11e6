#include "FileUtil.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileUtil::readAll(const QString &filePath, QByteArray *out)
{
    QFile file(filePath);
    if (!file.exists()) {
        qCritical() << "File does not exist:" << filePath << ".";
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical() << "Cannot open file:" << filePath << ";" << file.errorString();
        return false;
    }
    // Read to the end without trusting the size: files under /proc report 0.
    constexpr qint64 ChunkSize = 1048576;
    QByteArray result;
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), ChunkSize);
        if (read < 0) {
            qCritical() << "Cannot read file:" << filePath << ";" << file.errorString();
            return false;
        }
        if (read == 0)
            break;
        result.append(chunk.constData(), read);
    }
    *out = result;
    return true;
}

bool FileUtil::openRegularFile(QFile *file, QIODevice::OpenMode mode, QString *errorText)
{
    // Without O_NONBLOCK, opening a pipe that no one writes waits for a
    // writer. The file is then opened again by its name, which QFile keeps
    // only so; something swapped in between is an outside hand's race.
    const int fd = ::open(QFile::encodeName(file->fileName()).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *errorText = qt_error_string(errno);
        return false;
    }
    struct stat status;
    const bool isStated = ::fstat(fd, &status) == 0;
    const int statError = errno;
    ::close(fd);
    if (!isStated) {
        *errorText = qt_error_string(statError);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        *errorText = S_ISDIR(status.st_mode) ? QStringLiteral("Is a directory") : QStringLiteral("Not a regular file");
        return false;
    }
    if (!file->open(mode | QIODevice::ReadOnly)) {
        *errorText = file->errorString();
        return false;
    }
    return true;
}

bool FileUtil::writeAll(const QString &filePath, const QByteArray &data)
{
    // The data goes to a temporary file that replaces the old one only when complete.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCritical() << "Cannot write file:" << filePath << ".";
        return false;
    }
    qint64 written = 0;
    while (written < data.size()) {
        const qint64 n = file.write(data.constData() + written, data.size() - written);
        if (n <= 0) {
            qCritical() << "Cannot write file:" << filePath << ".";
            return false;
        }
        written += n;
    }
    // The commit writes what is still buffered but does not fail when that
    // write does: a cut file would replace the old one.
    if (!file.flush() || !file.commit()) {
        qCritical() << "Cannot write file:" << filePath << ".";
        return false;
    }
    return true;
}

bool FileUtil::flushToDisk(const QString &path, bool isFolder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    // A folder's entries need fsync; a file's bytes and size only fdatasync.
    const bool isFlushed = (isFolder ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    ::close(fd);
    return isFlushed;
}
