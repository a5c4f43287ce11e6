/*
 * Hands the hashing to a FileHashCalculatorTask and passes its signals on. Only the task's id is
 * kept: it marks the calculator as started and is what the destructor cancels by.
 */
#include "FileHashCalculator.h"

#include "FileHashCalculatorTask.h"

#include <QDebug>
#include <QThreadPool>

FileHashCalculator::FileHashCalculator(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
{
}

FileHashCalculator::~FileHashCalculator()
{
    SmartRunnable::cancel(m_taskId);
}

void FileHashCalculator::startAndDeleteWhenFinished()
{
    if (m_taskId != -1) {
        qCritical() << "This method can only be called once for a single instance of FileHashCalculator.";
        return;
    }
    auto *task = new FileHashCalculatorTask(m_filePath);
    m_taskId = task->id();
    // The calculator is the context: the task's signals are queued into its
    // thread and dropped once it is gone.
    connect(task, &FileHashCalculatorTask::progress, this,
            [this](qlonglong bytesProcessed, qlonglong bytesTotal) { emit progress(bytesProcessed, bytesTotal); });
    connect(task, &FileHashCalculatorTask::finished, this, [this](const QByteArray &result, const QString &errorString) {
        emit finished(result, errorString);
        // Deferred to the event loop, since this lambda still runs on behalf of the object.
        deleteLater();
    });
    // Started after both connections are made, as a task could finish at once and its signals
    // would be lost.
    QThreadPool::globalInstance()->start(task, 0);
}
