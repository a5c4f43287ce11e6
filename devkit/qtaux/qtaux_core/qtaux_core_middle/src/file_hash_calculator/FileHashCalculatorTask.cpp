/*
 * Hashes a file in reads of bounded size, so that memory use does not grow with the file. A run
 * ends with the digest, with an error text, or silently when it is cancelled.
 */
#include "FileHashCalculatorTask.h"

#include "FileUtil.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <cerrno>

#include <sys/stat.h>

namespace {
std::atomic<qint64> fileHashReportedReadSize{0};
} // namespace

void FileHashCalculatorTask::setReportedReadSize(qint64 readSize)
{
    fileHashReportedReadSize = readSize;
}

FileHashCalculatorTask::FileHashCalculatorTask(const QString &filePath)
    : m_filePath(filePath)
{
}

void FileHashCalculatorTask::doRun()
{
    if (isCancelled())
        return;
    // Read once per run, so a change made meanwhile cannot alter the read size or the reporting
    // halfway through a file.
    const qint64 reportedReadSize = fileHashReportedReadSize;
    const qint64 readSize = reportedReadSize > 0 ? reportedReadSize : ReadSize;
    QElapsedTimer timer;
    timer.start();
    QCryptographicHash hash(QCryptographicHash::Sha1);

    QFile file(m_filePath);
    QString openError;
    if (!FileUtil::openRegularFile(&file, QIODevice::ReadOnly, &openError)) {
        emit finished(QByteArray(), QLatin1String("Cannot open file: ") + m_filePath + QLatin1String("; ") + openError);
        return;
    }
    // Position and size are asked anew each round: the file may change. A
    // size the system does not tell fails the hash: QFile's size() gives 0
    // then, which would end the reads and hash a good file as empty.
    qint64 size = 0;
    // Emits finished itself on failure, so the caller must only return; going on would send a
    // second one.
    const auto lookUpSize = [&] {
        struct stat status;
        if (::fstat(file.handle(), &status) == 0) {
            size = status.st_size;
            return true;
        }
        emit finished(QByteArray(), QLatin1String("Cannot read the size of file: ") + m_filePath
                                        + QLatin1String("; ") + qt_error_string(errno));
        return false;
    };
    if (!lookUpSize())
        return;
    // With the default size, a file of 25 MiB takes reads of 10, 10 and 5 MiB. An empty file skips
    // the loop and gets the digest of no data.
    while (file.pos() < size) {
        if (isCancelled())
            return;
        const QByteArray data = file.read(readSize);
        // Below the known size a read must bring data. An empty one is taken as an error, since
        // the position would not advance and the loop could not end.
        if (data.isEmpty()) {
            emit finished(QByteArray(), QLatin1String("Cannot read file: ") + m_filePath + QLatin1String("; ")
                              + file.errorString());
            return;
        }
        hash.addData(data);
        if (!lookUpSize())
            return;
        if (reportedReadSize > 0 || timer.elapsed() > ProgressIntervalMs) {
            timer.restart();
            emit progress(file.pos(), size);
        }
    }
    emit finished(hash.result(), QString());
}
