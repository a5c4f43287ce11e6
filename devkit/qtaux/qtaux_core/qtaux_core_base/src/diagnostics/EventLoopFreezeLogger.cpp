/*
 * Measures how late a repeating timer fires on its own thread's event loop. The constructor starts
 * the timer and takes the first time stamp; each tick then compares the clock with the previous
 * tick and logs a warning when the delay passes the limit.
 */
#include "EventLoopFreezeLogger.h"

#include <QDateTime>
#include <QDebug>
#include <QThread>
#include <QTimer>

namespace {

constexpr int TickIntervalMs = 100;
constexpr qint64 AllowedLatenessMs = 100;

} // namespace

EventLoopFreezeLogger::EventLoopFreezeLogger(QObject *parent)
    : QObject(parent)
    , m_previousTickMs(QDateTime::currentMSecsSinceEpoch())
{
    auto *timer = new QTimer(this);
    // A coarse timer may itself be up to 5% late; the measurement should not be.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(TickIntervalMs);
    connect(timer, &QTimer::timeout, this, &EventLoopFreezeLogger::onService);
    timer->start();
}

EventLoopFreezeLogger::~EventLoopFreezeLogger() = default;

void EventLoopFreezeLogger::onService()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Ticks at 1000 and 1250 give 250 - 100 = 150, which is logged; exactly 100 is not.
    const qint64 lateness = now - m_previousTickMs - TickIntervalMs;
    m_previousTickMs = now;
    if (lateness > AllowedLatenessMs)
        qWarning() << "Freeze for" << lateness << "millis in" << QThread::currentThread()->objectName();
}
