/*
 * Drives a stage: the start prepares the work and then starts a timer, and each timeout leads
 * through the subclass's batch method to runBatch(). That creates items until the batch's time is
 * up or the stage is complete.
 */
#include "TestDataPopulator.h"

#include "CorvanServer.h"
#include "GreenTimer.h"
#include "TestDataFillerContext.h"

#include <QDebug>

namespace initial_data_filler_impl {

TestDataPopulator::TestDataPopulator(TestDataFillerContext *context, const QString &startLine,
                                     qint64 batchInterval, bool logsProgressWhenDone)
    : QObject(nullptr)
    , m_context(context)
    , m_startLine(startLine)
    , m_batchInterval(batchInterval)
    , m_logsProgressWhenDone(logsProgressWhenDone)
{
}

Engine *TestDataPopulator::engine() const
{
    return m_context->server()->engine();
}

void TestDataPopulator::startAndDeleteLaterWhenDone()
{
    // The timer pointer stays set after the stage is done, so a populator runs only once.
    if (m_batchTimer) {
        qCritical() << "Already started";
        return;
    }
    qDebug().noquote() << m_startLine;
    startWork();
    m_batchTimer = new GreenTimer(this);
    connect(m_batchTimer, &GreenTimer::timeout, this, &TestDataPopulator::onBatchTimer);
    m_batchTimer->setInterval(m_batchInterval);
    m_batchTimer->start();
}

void TestDataPopulator::runBatch()
{
    m_progress.startBatch();
    // The budget is tested before each item, so every batch does at least one.
    while (m_progress.hasTimeLeft()) {
        // Checked before each item, so createItem() may rely on work being left.
        if (isComplete()) {
            qDebug() << "Done.";
            // Stopped before the deferred deletion, so that no further batch starts in between.
            m_batchTimer->stop();
            emit done();
            deleteLater();
            if (!m_logsProgressWhenDone)
                return;
            break;
        }
        createItem();
        m_progress.countCreated();
    }
    qDebug().noquote() << m_progress.text();
}

} // namespace initial_data_filler_impl
