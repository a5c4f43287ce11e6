/*
 * A thin front to the calling thread's GreenTimerContext, which holds the deadlines and clocks,
 * while the timer keeps only its interval and its single-shot flag. The context's tick calls
 * fire(), which leads to timeout.
 */
#include "GreenTimer.h"

#include "GreenTimerContext.h"

using green_timer_impl::GreenTimerContext;

GreenTimer::GreenTimer(QObject *parent)
    : QObject(parent)
{
}

GreenTimer::~GreenTimer()
{
    // The context queues plain pointers, so a destroyed timer must not stay in its queue.
    GreenTimerContext::instance()->unschedule(this);
}

void GreenTimer::start()
{
    GreenTimerContext::instance()->schedule(this, m_interval);
}

void GreenTimer::start(qint64 milliseconds)
{
    m_interval = milliseconds;
    start();
}

void GreenTimer::stop()
{
    GreenTimerContext::instance()->unschedule(this);
}

bool GreenTimer::isActive() const
{
    return GreenTimerContext::instance()->isScheduled(const_cast<GreenTimer *>(this));
}

void GreenTimer::setThreadClock(std::function<qint64()> clock, std::function<qint64()> steadyClock)
{
    GreenTimerContext::instance()->setClocks(std::move(clock), std::move(steadyClock));
}

qint64 GreenTimer::threadClockNow()
{
    return GreenTimerContext::instance()->now();
}

qint64 GreenTimer::threadSteadyClockNow()
{
    return GreenTimerContext::instance()->steadyNow();
}

void GreenTimer::fire()
{
    // A repeating timer is armed again before its handler runs, so the
    // handler sees it active and may stop it.
    if (!m_singleShot)
        GreenTimerContext::instance()->schedule(this, m_interval);
    // Comes last because a handler may delete this timer; no member may be touched afterwards.
    emit timeout();
}
