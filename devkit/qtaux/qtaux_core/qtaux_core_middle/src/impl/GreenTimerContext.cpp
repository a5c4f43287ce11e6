#include "GreenTimerContext.h"

#include "GreenTimer.h"

#include <QDateTime>
#include <QPointer>
#include <QThreadStorage>
#include <QTimer>

#include <chrono>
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
    if (qAddOverflow(steadyNow(), delay, &deadline))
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
        const QList<GreenTimer *> expired = m_queue.takeExpired(steadyNow());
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

void GreenTimerContext::setClocks(Clock clock, Clock steadyClock)
{
    m_steadyClock = steadyClock ? std::move(steadyClock) : clock;
    m_clock = std::move(clock);
}

qint64 GreenTimerContext::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

qint64 GreenTimerContext::steadyNow() const
{
    if (m_steadyClock)
        return m_steadyClock();
    const auto steadyMillis = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    // Starts at the wall clock's value, so that a test clock built on the
    // wall clock and the real steady clock can take turns.
    static const qint64 offset = QDateTime::currentMSecsSinceEpoch() - steadyMillis();
    return steadyMillis() + offset;
}

} // namespace green_timer_impl
