#pragma once

#include <QObject>

#include <functional>

namespace green_timer_impl {
class GreenTimerContext;
}

// A light timer: it owns no Qt or system timer. All GreenTimers of a thread
// share one 50 ms tick of that thread's context, so a timer fires on the
// first tick later than start + interval - 25 ms. A timer must be started,
// stopped, queried and destroyed in one and the same thread.
class GreenTimer : public QObject
{
    Q_OBJECT

public:
    explicit GreenTimer(QObject *parent = nullptr);
    ~GreenTimer() override;

    qint64 interval() const { return m_interval; }
    // Applies from the next start or re-arm; a pending deadline stays.
    void setInterval(qint64 milliseconds) { m_interval = milliseconds; }
    bool isSingleShot() const { return m_singleShot; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }

    // Starts the timer, or moves the deadline of an active one.
    void start();
    void start(qint64 milliseconds);
    void stop();
    bool isActive() const;

    // Replaces the clocks of the calling thread, for tests that let long
    // intervals pass at once: `clock` stands for the wall clock and, unless
    // `steadyClock` is given, for the steady clock too, so that a test can
    // also step the wall clock alone. Empty clocks restore the real ones.
    static void setThreadClock(std::function<qint64()> clock, std::function<qint64()> steadyClock = {});
    // The wall clock (UTC milliseconds) of the calling thread: for times
    // that are stored, shown or compared with other machines' times.
    static qint64 threadClockNow();
    // Milliseconds of a steady clock, which never steps when the system time
    // is set: the timers' deadlines go by it, and so should code that
    // measures its own intervals, so that the test clock moves those too.
    static qint64 threadSteadyClockNow();

signals:
    void timeout();

private:
    friend class green_timer_impl::GreenTimerContext;
    void fire();

    qint64 m_interval = 0;
    bool m_singleShot = false;
};
