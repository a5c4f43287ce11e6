#pragma once

#include <QObject>

// Computes the SHA-1 digest of one file on Qt's global thread pool. Its
// signals arrive in the thread it lives in; after finished it deletes itself.
// Deleting it earlier cancels the work, and no further signal arrives.
class FileHashCalculator : public QObject
{
    Q_OBJECT

public:
    explicit FileHashCalculator(const QString &filePath, QObject *parent = nullptr);
    ~FileHashCalculator() override;

    // Once per instance.
    void startAndDeleteWhenFinished();

signals:
    // At most one per 500 ms of work; none at the end.
    void progress(qlonglong bytesProcessed, qlonglong bytesTotal);
    // result: the raw 20-byte digest and a null errorString, or empty with
    // the error text.
    void finished(QByteArray result, QString errorString);

private:
    const QString m_filePath;
    qint64 m_taskId = -1;
};
