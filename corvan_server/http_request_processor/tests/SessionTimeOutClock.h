#pragma once

#include "GreenTimer.h"

#include <QElapsedTimer>
#include <QTest>

// The timers' clocks of this thread, moved past a session's time-out by
// hand in steps that the timers each see; given back when it goes.
class SessionTimeOutClock
{
public:
    SessionTimeOutClock()
        : m_wallStart(GreenTimer::threadClockNow())
        , m_steadyStart(GreenTimer::threadSteadyClockNow())
    {
        m_elapsed.start();
        GreenTimer::setThreadClock([this] { return m_wallStart + m_elapsed.elapsed() + m_offset; },
                                   [this] { return m_steadyStart + m_elapsed.elapsed() + m_offset; });
    }
    ~SessionTimeOutClock() { GreenTimer::setThreadClock({}); }
    SessionTimeOutClock(const SessionTimeOutClock &) = delete;
    SessionTimeOutClock &operator=(const SessionTimeOutClock &) = delete;

    // Ninety minutes, in steps of ten.
    void passTimeOut()
    {
        for (int step = 0; step < 9; ++step) {
            m_offset += 600 * 1000;
            QTest::qWait(150);
        }
    }

private:
    const qint64 m_wallStart;
    const qint64 m_steadyStart;
    QElapsedTimer m_elapsed;
    qint64 m_offset = 0;
};
