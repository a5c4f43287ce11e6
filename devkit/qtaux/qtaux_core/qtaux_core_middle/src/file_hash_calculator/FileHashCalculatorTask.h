#pragma once

#include "SmartRunnable.h"

#include <QObject>

// The pool side of FileHashCalculator: hashes one file in 10 MiB reads and
// emits its signals in the pool thread.
class FileHashCalculatorTask : public QObject, public SmartRunnable
{
    Q_OBJECT

public:
    static constexpr qint64 ReadSize = 10485760;
    static constexpr qint64 ProgressIntervalMs = 500;

    explicit FileHashCalculatorTask(const QString &filePath);

    // For tests that follow the progress of small files: reads of readSize
    // bytes, each reported, instead of reports every 500 ms; 0 restores
    // that. Read by each task as it starts, in any thread.
    static void setReportedReadSize(qint64 readSize);

signals:
    void progress(qlonglong bytesProcessed, qlonglong bytesTotal);
    // result: the raw 20-byte SHA-1 digest, or empty with errorString set.
    void finished(QByteArray result, QString errorString);

protected:
    void doRun() override;

private:
    const QString m_filePath;
};
