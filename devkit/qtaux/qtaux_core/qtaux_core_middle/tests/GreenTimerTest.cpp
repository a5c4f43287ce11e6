/*
 * Checks timers that share one context per thread, with a queue of deadlines and a single Qt timer
 * behind them. A case typically starts timers, moves a fake clock and calls the context's tick,
 * and the timeout handlers run inside that call. init installs the fake clock; cleanup removes it
 * and requires an empty queue, so a case has to stop or destroy whatever it started. The cases
 * with a real tick wait in an event loop instead, and one repeats this in a worker thread.
 */
#include "GreenTimer.h"
#include "GreenTimerContext.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <limits>

using green_timer_impl::GreenTimerContext;

// Lets a list of this type be a column of test data.
Q_DECLARE_METATYPE(QList<qint64>)

// Most cases drive the tick by hand on a clock the test sets, so the wall
// clock arithmetic is checked without sleeping; no event loop runs there, so
// the context's own Qt timer never ticks in between.
class GreenTimerTest : public QObject
{
    Q_OBJECT

    qint64 m_now = 1000;

    GreenTimerContext *context() { return GreenTimerContext::instance(); }

    // The clock has to move first, because the tick reads it through m_now.
    void tickAt(qint64 now)
    {
        m_now = now;
        context()->onTick();
    }

private slots:
    // The first clock is the wall clock, the second the steady one. With the second left empty,
    // deadlines follow the first, so m_now drives both.
    void init()
    {
        m_now = 1000;
        context()->setClocks([this] { return m_now; }, {});
    }

    // Runs after each case, when its local timers are gone; an entry still in the queue belongs to
    // a timer that was left running.
    void cleanup()
    {
        context()->setClocks({}, {});
        QCOMPARE(context()->queue().size(), 0);
    }

    // Each row lists clock values to tick at and whether the timer fires there. The deadline is
    // start + interval - 25 and has to be passed, not just reached: started at 1000 with interval
    // 100 it is 1075, so the tick at 1075 does nothing and the one at 1076 fires.
    void firing_data()
    {
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<bool>("singleShot");
        QTest::addColumn<QList<qint64>>("ticks");
        QTest::addColumn<QList<bool>>("fired");

        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        // The timer starts at clock 1000.
        QTest::newRow("due strictly after interval minus 25")
            << qint64(100) << true << QList<qint64>{1074, 1075, 1076, 1300} << QList<bool>{false, false, true, false};
        // A tick at the very clock value of the start is enough.
        QTest::newRow("interval 0 fires on the next tick")
            << qint64(0) << true << QList<qint64>{1000, 1050} << QList<bool>{true, false};
        QTest::newRow("negative interval fires on the next tick")
            << qint64(-500) << true << QList<qint64>{1000} << QList<bool>{true};
        // Firing at 1076 sets the next deadline to 1151, so 1150 is too early and 1152 fires. That
        // gives 1227, and the late tick at 1500 fires once, not once per missed period. The
        // deadline is then 1575, passed at 1576.
        QTest::newRow("repeating re-arms from the firing tick, missed periods dropped")
            << qint64(100) << false << QList<qint64>{1076, 1150, 1152, 1500, 1550, 1576}
            << QList<bool>{true, false, true, true, false, true};
        // The deadline stays at 1075 on the clock, so the timer waits until the clock has climbed
        // back past it.
        QTest::newRow("clock set back delays the deadline")
            << qint64(100) << true << QList<qint64>{700, 1050, 1076} << QList<bool>{false, false, true};
        // The deadline is 60975, and the jump to 70000 passes it at once.
        QTest::newRow("clock set forward makes it due early")
            << qint64(60000) << true << QList<qint64>{1100, 70000} << QList<bool>{false, true};
        // 1000 + max - 25 does not fit in qint64; a wrapped deadline would lie far in the past and
        // fire on the first tick.
        QTest::newRow("largest interval never comes due")
            << max << false << QList<qint64>{1000, max} << QList<bool>{false, false};
        // Taking 25 off this interval before adding the clock would wrap to a huge positive value.
        QTest::newRow("smallest interval fires on the next tick")
            << min << true << QList<qint64>{1000} << QList<bool>{true};
    }

    void firing()
    {
        QFETCH(qint64, interval);
        QFETCH(bool, singleShot);
        QFETCH(QList<qint64>, ticks);
        QFETCH(QList<bool>, fired);

        GreenTimer timer;
        timer.setSingleShot(singleShot);
        QSignalSpy spy(&timer, &GreenTimer::timeout);
        timer.start(interval);
        QVERIFY(timer.isActive());
        // Starting emits nothing by itself, whatever the interval.
        QCOMPARE(spy.count(), 0);
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            tickAt(ticks[i]);
            // At most one timeout per tick; the spy is cleared after each, so the count belongs to
            // this tick alone.
            QVERIFY2(spy.count() == (fired[i] ? 1 : 0), qPrintable(QString("tick %1").arg(ticks[i])));
            spy.clear();
        }
        // A single-shot timer is inactive once it has fired, a repeating one stays armed.
        QCOMPARE(timer.isActive(), !singleShot || !fired.contains(true));
    }

    void wallClockStepLeavesDeadlines_data()
    {
        QTest::addColumn<qint64>("wallStep");
        QTest::newRow("an hour back") << qint64(-3600000);
        QTest::newRow("a day forward") << qint64(86400000);
    }

    // Setting the system time moves the wall clock only: a timer still
    // fires after its interval on the steady clock, neither later nor at once.
    void wallClockStepLeavesDeadlines()
    {
        QFETCH(qint64, wallStep);
        // Starts at another value than the steady clock's 1000, so that mixing up the two clocks
        // would show.
        qint64 wall = 5000;
        context()->setClocks([&wall] { return wall; }, [this] { return m_now; });
        GreenTimer timer;
        timer.setSingleShot(true);
        QSignalSpy spy(&timer, &GreenTimer::timeout);
        // The deadline is 1075 on the steady clock; the wall clock step that follows must not move
        // it.
        timer.start(100);
        wall += wallStep;
        QCOMPARE(GreenTimer::threadClockNow(), 5000 + wallStep);
        QCOMPARE(GreenTimer::threadSteadyClockNow(), 1000);
        tickAt(1050);
        QCOMPARE(spy.count(), 0);
        tickAt(1076);
        QCOMPARE(spy.count(), 1);
    }

    void restartMovesTheDeadline()
    {
        GreenTimer timer;
        QSignalSpy spy(&timer, &GreenTimer::timeout);
        timer.start(100);
        m_now = 1050;
        // Starts again with the stored interval of 100. The queue entry is moved, not doubled, and
        // its deadline becomes 1050 + 75.
        timer.start();
        QCOMPARE(context()->queue().size(), 1);
        QCOMPARE(context()->queue().deadline(&timer), 1125);
        // Past the old deadline of 1075 but not the new one, so a leftover first entry would fire
        // here.
        tickAt(1100);
        QCOMPARE(spy.count(), 0);
        tickAt(1126);
        QCOMPARE(spy.count(), 1);
    }

    void stopAndSetIntervalKeepState()
    {
        GreenTimer timer;
        // Stopping a timer that was not started has no effect.
        timer.stop();
        QVERIFY(!timer.isActive());
        QCOMPARE(context()->queue().size(), 0);

        QSignalSpy spy(&timer, &GreenTimer::timeout);
        timer.start(100);
        timer.setInterval(1000);
        // Setting the interval of a running timer leaves the current deadline alone.
        QCOMPARE(context()->queue().deadline(&timer), 1075);
        tickAt(1076);
        QCOMPARE(spy.count(), 1);
        // The new interval applies from the re-arm.
        QCOMPARE(context()->queue().deadline(&timer), 1076 + 975);
        timer.stop();
        QVERIFY(!timer.isActive());
        // Far past the last deadline, so a timer still queued would fire.
        tickAt(5000);
        QCOMPARE(spy.count(), 1);
    }

    void dueTimersFireInDeadlineOrder()
    {
        QStringList order;
        GreenTimer late, first, second, early;
        // Listed in neither start nor deadline order, so the result can only come from the
        // deadlines and the start order.
        const QList<std::pair<GreenTimer *, QString>> timers{
            {&late, "late"}, {&first, "first"}, {&second, "second"}, {&early, "early"}};
        for (const auto &[timer, name] : timers) {
            timer->setSingleShot(true);
            // name = name makes a copy, as C++17 does not let a lambda capture a structured
            // binding directly.
            connect(timer, &GreenTimer::timeout, this, [&order, name = name] { order << name; });
        }
        late.start(300);
        first.start(100);
        second.start(100); // same deadline, scheduled later: fires first
        early.start(50);
        // One tick finds the deadlines 1025, 1075 twice and 1275 passed, so the order is decided
        // within this single call.
        tickAt(2000);
        QCOMPARE(order, (QStringList{"early", "second", "first", "late"}));
    }

    // When timeout is emitted, a single-shot timer is already inactive and a repeating one already
    // armed again. A handler can therefore start the first or stop the second without the tick
    // undoing it afterwards.
    void handlerSeesItsOwnState()
    {
        GreenTimer singleShot, repeating;
        singleShot.setSingleShot(true);
        int singleShotFires = 0;
        int repeatingFires = 0;
        connect(&singleShot, &GreenTimer::timeout, this, [&] {
            QVERIFY(!singleShot.isActive());
            if (++singleShotFires == 1)
                singleShot.start(); // runs once more
        });
        connect(&repeating, &GreenTimer::timeout, this, [&] {
            QVERIFY(repeating.isActive());
            QCOMPARE(context()->queue().deadline(&repeating), m_now + 75);
            if (++repeatingFires == 2)
                repeating.stop();
        });
        singleShot.start(100);
        repeating.start(100);
        // Both fire at 1100. The restarted single shot is then due after 1175 and fires at 1200,
        // where the repeating timer fires a second time and stops itself; the later ticks find
        // nothing.
        for (qint64 now = 1100; now <= 2000; now += 100)
            tickAt(now);
        QCOMPARE(singleShotFires, 2);
        QCOMPARE(repeatingFires, 2);
        QVERIFY(!singleShot.isActive());
        QVERIFY(!repeating.isActive());
    }

    // Covers a handler that acts on a timer already due in the same tick. Only destroying it
    // prevents its timeout: stop does not withdraw it from the running tick, and a repeating timer
    // ends up armed again.
    void handlerChangesOtherDueTimers_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<bool>("victimSingleShot");
        QTest::addColumn<int>("victimFires");
        QTest::addColumn<bool>("victimActiveAfter");
        QTest::newRow("destroyed is skipped") << true << false << 0 << false;
        QTest::newRow("stopped single-shot still fires") << false << true << 1 << false;
        QTest::newRow("stopped repeating fires and is armed again") << false << false << 1 << true;
    }

    void handlerChangesOtherDueTimers()
    {
        QFETCH(bool, destroy);
        QFETCH(bool, victimSingleShot);
        QFETCH(int, victimFires);
        QFETCH(bool, victimActiveAfter);

        GreenTimer killer;
        killer.setSingleShot(true);
        // On the heap so that the handler can delete it; this object as parent still frees it if a
        // check returns early.
        auto *victim = new GreenTimer(this);
        victim->setSingleShot(victimSingleShot);
        int fires = 0;
        connect(victim, &GreenTimer::timeout, this, [&fires] { ++fires; });
        connect(&killer, &GreenTimer::timeout, this, [&] {
            if (destroy)
                delete victim;
            else
                victim->stop();
        });
        // Due after 1175 against the killer's 1075, so at 2000 both are due and the killer's
        // handler runs first.
        victim->start(200);
        killer.start(100);
        tickAt(2000);
        QCOMPARE(fires, victimFires);
        // After a destroy the pointer is dangling and must not be used.
        if (!destroy) {
            QCOMPARE(victim->isActive(), victimActiveAfter);
            delete victim;
        }
    }

    // A timer started by a handler waits for a later tick even if it is due at once. Otherwise
    // handlers that start zero intervals could keep a single tick going without end.
    void zeroIntervalFromHandlerWaitsForTheNextTick()
    {
        GreenTimer trigger, follower;
        trigger.setSingleShot(true);
        follower.setSingleShot(true);
        QSignalSpy spy(&follower, &GreenTimer::timeout);
        connect(&trigger, &GreenTimer::timeout, &follower, [&follower] { follower.start(0); });
        trigger.start(0);
        tickAt(1000);
        QCOMPARE(spy.count(), 0);
        QVERIFY(follower.isActive());
        // The same clock value again: what the follower needed was another tick, not more time.
        tickAt(1000);
        QCOMPARE(spy.count(), 1);
    }

    void destroyingAnActiveTimerRemovesIt()
    {
        auto *timer = new GreenTimer();
        timer->start(10);
        QCOMPARE(context()->queue().size(), 1);
        delete timer;
        QCOMPARE(context()->queue().size(), 0);
        tickAt(5000); // would touch the freed timer if its entry were left behind
    }

    void manyTimersShareOneQtTimer()
    {
        std::vector<std::unique_ptr<GreenTimer>> timers;
        int fires = 0;
        for (int i = 0; i < 1000; ++i) {
            timers.push_back(std::make_unique<GreenTimer>());
            timers.back()->setSingleShot(true);
            connect(timers.back().get(), &GreenTimer::timeout, this, [&fires] { ++fires; });
            // Intervals run from 0 to 199, so the latest deadline is 1174 and one tick at 1200 is
            // past them all.
            timers.back()->start(i % 200);
        }
        // Counts the context's child timers: a thousand active GreenTimers must not add Qt timers
        // of their own.
        QCOMPARE(context()->findChildren<QTimer *>().size(), 1);
        QCOMPARE(context()->queue().size(), 1000);
        tickAt(1200);
        QCOMPARE(fires, 1000);
    }

    void realTickFiresInEachThread()
    {
        // Goes back to the real clocks, and the waiting spy runs the event loop that the context's
        // own timer needs.
        context()->setClocks({}, {});
        GreenTimer timer;
        timer.setSingleShot(true);
        QSignalSpy spy(&timer, &GreenTimer::timeout);
        timer.start(0);
        QVERIFY(spy.wait(5000));

        // A worker thread gets a context of its own, which ends with the thread.
        QThread worker;
        // Kept only to compare addresses; the object is gone by the time of the comparison.
        GreenTimerContext *workerContext = nullptr;
        bool workerFired = false;
        bool workerContextDeleted = false;
        QObject anchor;
        // An object living in the worker makes the queued call below run there, once the worker's
        // event loop is up.
        anchor.moveToThread(&worker);
        worker.start();
        QMetaObject::invokeMethod(
            &anchor,
            [&] {
                workerContext = context();
                connect(workerContext, &QObject::destroyed, [&] { workerContextDeleted = true; });
                // Created inside the worker, because a timer belongs to the context of the thread
                // it is used in.
                auto *workerTimer = new GreenTimer();
                workerTimer->setSingleShot(true);
                connect(workerTimer, &GreenTimer::timeout, [&, workerTimer] {
                    workerFired = true;
                    // The timer is destroyed in its own handler, so the tick must not touch it
                    // after emitting.
                    delete workerTimer;
                    QThread::currentThread()->quit();
                });
                workerTimer->start(0);
            },
            Qt::QueuedConnection);
        // The flags are plain variables written by the worker; they are read only after it has
        // ended.
        QVERIFY(worker.wait(10000));
        QVERIFY(workerFired);
        QVERIFY(workerContext != context());
        QVERIFY(workerContextDeleted);
    }

    void threadClockNowIsTheTimersClock()
    {
        // The test clock of this thread (m_now) is what code that measures
        // its own deadlines reads; another thread keeps the real clock.
        QCOMPARE(GreenTimer::threadClockNow(), 1000);
        m_now = 7200000;
        QCOMPARE(GreenTimer::threadClockNow(), 7200000);
        qint64 workerNow = 0;
        QThread *worker = QThread::create([&] { workerNow = GreenTimer::threadClockNow(); });
        // Taken before the worker starts, so its reading must fall between this moment and the one
        // after it has ended.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QVERIFY(workerNow >= before);
        QVERIFY(workerNow <= QDateTime::currentMSecsSinceEpoch());
    }

    void threadClockReachesTheRealTick()
    {
        // The public hook sets the clock that this thread's own tick reads,
        // so an hour passes at once for the timers of this thread.
        GreenTimer::setThreadClock({});
        GreenTimer timer;
        timer.setSingleShot(true);
        QSignalSpy spy(&timer, &GreenTimer::timeout);
        timer.start(3600000);
        // Within 200 real milliseconds the hour is not over, so the later timeout can only be due
        // to the new clock.
        QVERIFY(!spy.wait(200));
        // The clock now reads an hour ahead, past the deadline, and the next real tick finds the
        // timer due.
        GreenTimer::setThreadClock([] { return QDateTime::currentMSecsSinceEpoch() + 3600000; });
        QVERIFY(spy.wait(5000));
        GreenTimer::setThreadClock({});
    }
};

QTEST_GUILESS_MAIN(GreenTimerTest)
#include "GreenTimerTest.moc"
