#pragma once

#include "BatchProgress.h"

#include <QObject>

class Engine;
class GreenTimer;

namespace initial_data_filler_impl {

class TestDataFillerContext;

// One stage of the test-data filler: started once, it creates its items in
// batches of about a second on the event loop, emits done() and deletes
// itself later.
class TestDataPopulator : public QObject
{
    Q_OBJECT

public:
    void startAndDeleteLaterWhenDone();

signals:
    void done();

protected:
    TestDataPopulator(TestDataFillerContext *context, const QString &startLine, qint64 batchInterval,
                      bool logsProgressWhenDone);

    // Called by the subclass's batch method.
    void runBatch();

    virtual void startWork() = 0;
    virtual bool isComplete() const = 0;
    virtual void createItem() = 0;

    Engine *engine() const;

    TestDataFillerContext *m_context;
    GreenTimer *m_batchTimer = nullptr;
    BatchProgress m_progress;

private:
    virtual void onBatchTimer() = 0;

    QString m_startLine;
    qint64 m_batchInterval;
    bool m_logsProgressWhenDone;
};

} // namespace initial_data_filler_impl
