#pragma once

#include <QElapsedTimer>
#include <QString>

namespace initial_data_filler_impl {

// How far a stage of the test-data filler got, and its current batch's
// time budget, which keeps the server serving between batches.
class BatchProgress
{
public:
    BatchProgress() = default;
    BatchProgress(const QString &name, int total);

    void startBatch();
    bool hasTimeLeft() const;
    void countCreated();
    int created() const { return m_created; }
    int total() const { return m_total; }
    QString text() const;

private:
    QElapsedTimer m_elapsedTimer;
    QString m_name;
    int m_total = 0;
    int m_created = 0;
    int m_createdInBatch = 0;
};

} // namespace initial_data_filler_impl
