#include "GreenTimerContext.h"

#include "GreenTimer.h"

#include <QDateTime>
#include <QPointer>
#include <QThreadStorage>
#include <QTimer>

#include <limits>

namespace green_timer_impl {

GreenTimerContext *GreenTimerContext::instance()
{
    static QThreadStorage<GreenTimerContext *> contexts;
    if (contexts.hasLocalData())
        return contexts.localData();
    auto *context = new GreenTimerContext();
    contexts.setLocalData(context);
    return context;
}

GreenTimerContext::GreenTimerContext()
{
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &GreenTimerContext::onTick);
    timer->setInterval(TickInterval);
    timer->start();
}

GreenTimerContext::~GreenTimerContext() = default;

void GreenTimerContext::schedule(GreenTimer *timer, qint64 interval)
{
    // Saturate instead of wrapping, so an extreme interval stays on its side.
    qint64 delay = 0;
    if (qSubOverflow(interval, DeadlineAdvance, &delay))
        delay = std::numeric_limits<qint64>::min();
    qint64 deadline = 0;
    if (qAddOverflow(now(), delay, &deadline))
        deadline = delay > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    m_queue.add(deadline, timer);
}

void GreenTimerContext::unschedule(GreenTimer *timer)
{
    m_queue.remove(timer);
}

bool GreenTimerContext::isScheduled(GreenTimer *timer) const
{
    return m_queue.contains(timer);
}

void GreenTimerContext::onTick()
{
    QList<QPointer<GreenTimer>> due;
    {
        const QList<GreenTimer *> expired = m_queue.takeExpired(now());
        due.reserve(expired.size());
        for (GreenTimer *timer : expired)
            due.append(timer);
    }
    // A handler may delete timers that are due later in this tick.
    for (const QPointer<GreenTimer> &timer : std::as_const(due)) {
        if (timer)
            timer->fire();
    }
}

void GreenTimerContext::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 GreenTimerContext::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

} // namespace green_timer_impl
