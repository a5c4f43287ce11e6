/*
 * Checks the ids, cancellation and crash guard of SmartRunnable with a small task, Probe, whose
 * body each test supplies. Tasks given to a QThreadPool are deleted by it after their turn, so
 * results are kept in atomics owned by the test. Those atomics are declared before the pool and so
 * outlive it.
 */
#include "SmartRunnable.h"
#include "SmartRunnableRegistry.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace {

class Probe : public SmartRunnable
{
public:
    // The body receives the probe itself, so it can ask for its own cancellation state while it
    // runs.
    explicit Probe(std::function<void(Probe &)> body = {})
        : m_body(std::move(body))
    {
    }

    std::atomic<bool> *ran = nullptr;

protected:
    void doRun() override
    {
        if (ran)
            *ran = true;
        if (m_body)
            m_body(*this);
    }

private:
    std::function<void(Probe &)> m_body;
};

} // namespace

class SmartRunnableTest : public QObject
{
    Q_OBJECT

private slots:
    void idsAndCancellation()
    {
        Probe first;
        Probe second;
        // Ids are handed out one after the other, so this holds only while no other task is
        // created between the two probes.
        QCOMPARE(second.id(), first.id() + 1);
        QVERIFY(!first.isCancelled() && !second.isCancelled());

        SmartRunnable::cancel(second.id() + 1000); // never issued
        QVERIFY(!first.isCancelled() && !second.isCancelled());

        SmartRunnable::cancel(first.id());
        QVERIFY(first.isCancelled());
        QVERIFY(!second.isCancelled());
        SmartRunnable::cancel(first.id()); // again: nothing more happens
        QVERIFY(!second.isCancelled());
    }

    // A cancelled task does nothing when its turn comes; the pool deletes
    // every task, and with it its id.
    void cancelBeforeTheTurn_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled") << true;
        QTest::newRow("not cancelled") << false;
    }

    void cancelBeforeTheTurn()
    {
        QFETCH(bool, cancel);
        std::atomic<bool> ran{false};
        auto *probe = new Probe;
        probe->ran = &ran;
        // Copied before the start, because the pool may have deleted the probe by the time the id
        // is looked up.
        const qint64 id = probe->id();
        if (cancel)
            SmartRunnable::cancel(id);
        QThreadPool pool;
        pool.start(probe);
        QVERIFY(pool.waitForDone(60000));
        QCOMPARE(ran.load(), !cancel);
        QVERIFY(!SmartRunnableRegistry::instance().contains(id));
    }

    void cancelWhileRunning()
    {
        QSemaphore started;
        QSemaphore proceed;
        std::atomic<bool> cancelledSeen{false};
        auto *probe = new Probe([&](Probe &self) {
            // Read before the test is let go on, so the flag must be seen to change from false to
            // true within one run.
            const bool before = self.isCancelled();
            started.release();
            proceed.acquire();
            cancelledSeen = !before && self.isCancelled();
        });
        QThreadPool pool;
        pool.start(probe);
        started.acquire();
        // The probe still exists here: its body waits in proceed.acquire() until the release
        // below.
        SmartRunnable::cancel(probe->id());
        proceed.release();
        QVERIFY(pool.waitForDone(60000));
        QVERIFY(cancelledSeen.load());
    }

    // An exception escaping the body would end the process in a pool thread;
    // under the crash guard it is logged and the pool carries on.
    void bodyRunsUnderTheCrashGuard()
    {
        std::atomic<bool> ranAfter{false};
        QThreadPool pool;
        // With a single thread the second task has to wait for the first, so it runs only if the
        // pool survives the exception.
        pool.setMaxThreadCount(1);
        // Qt Test also fails the slot if this exact text, with its two spaces, is not logged.
        QTest::ignoreMessage(QtCriticalMsg, "std::exception:  disk gone");
        pool.start(new Probe([](Probe &) { throw std::runtime_error("disk gone"); }));
        auto *next = new Probe;
        next->ran = &ranAfter;
        pool.start(next);
        QVERIFY(pool.waitForDone(60000));
        QVERIFY(ranAfter.load());
    }
};

QTEST_GUILESS_MAIN(SmartRunnableTest)
#include "SmartRunnableTest.moc"
