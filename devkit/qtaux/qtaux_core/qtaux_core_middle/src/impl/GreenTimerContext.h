#pragma once

#include "GreenTimerQueue.h"

#include <QObject>

#include <functional>

namespace green_timer_impl {

// The GreenTimers of one thread, driven by one repeating 50 ms Qt timer.
// Created on the first GreenTimer operation in a thread and deleted when the
// thread ends; only ever used from its own thread.
class GreenTimerContext : public QObject
{
public:
    using Clock = std::function<qint64()>;

    static constexpr int TickInterval = 50;
    // Deadlines sit half a tick early, so a timer fires within half a tick
    // of its interval on either side.
    static constexpr qint64 DeadlineAdvance = 25;

    static GreenTimerContext *instance();
    ~GreenTimerContext() override;

    void schedule(GreenTimer *timer, qint64 interval);
    void unschedule(GreenTimer *timer);
    bool isScheduled(GreenTimer *timer) const;
    void onTick();

    // Replaces the UTC wall clock (milliseconds) and the steady clock that
    // deadlines go by; an empty steady clock follows the wall clock given,
    // and empty clocks restore the real ones.
    void setClocks(Clock clock, Clock steadyClock);
    qint64 now() const;
    qint64 steadyNow() const;
    const GreenTimerQueue &queue() const { return m_queue; }

private:
    GreenTimerContext();

    GreenTimerQueue m_queue;
    Clock m_clock;
    Clock m_steadyClock;
};

} // namespace green_timer_impl
