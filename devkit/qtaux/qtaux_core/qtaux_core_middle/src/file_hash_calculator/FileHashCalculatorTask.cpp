#include "FileHashCalculatorTask.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>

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
    const qint64 reportedReadSize = fileHashReportedReadSize;
    const qint64 readSize = reportedReadSize > 0 ? reportedReadSize : ReadSize;
    QElapsedTimer timer;
    timer.start();
    QCryptographicHash hash(QCryptographicHash::Sha1);

    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        emit finished(QByteArray(), QLatin1String("Cannot open file: ") + m_filePath + QLatin1String("; ")
                          + file.errorString());
        return;
    }
    // Position and size are asked anew each round: the file may change.
    while (file.pos() < file.size()) {
        if (isCancelled())
            return;
        const QByteArray data = file.read(readSize);
        if (data.isEmpty()) {
            emit finished(QByteArray(), QLatin1String("Cannot read file: ") + m_filePath + QLatin1String("; ")
                              + file.errorString());
            return;
        }
        hash.addData(data);
        if (reportedReadSize > 0 || timer.elapsed() > ProgressIntervalMs) {
            timer.restart();
            emit progress(file.pos(), file.size());
        }
    }
    emit finished(hash.result(), QString());
}
