/*
 * Measures how long messages take to process, adds the times up by message type and writes the
 * sums to the debug log at a fixed interval. A single elapsed timer is shared by the start and
 * finish calls, so these must alternate and cannot be nested. Each dump empties the counters, so a
 * line covers only the time since the one before.
 */
#include "NetworkMessageStatistician.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

#include <algorithm>

using client_server_protocol::NetworkMessageType;

NetworkMessageStatistician::NetworkMessageStatistician(QObject *parent)
    : QObject(parent)
    , m_dumpTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("NetworkMessageStatistician"));
    connect(m_dumpTimer, &QTimer::timeout, this, &NetworkMessageStatistician::dump);
    m_dumpTimer->start(DumpIntervalInMillis);
}

void NetworkMessageStatistician::onProcessingStarted()
{
    m_elapsedTimer.start();
}

void NetworkMessageStatistician::onProcessingFinished(const NetworkMessageType &type)
{
    // A finish before the first start still counts the message, with a time of 0.
    count(type, m_elapsedTimer.isValid() ? m_elapsedTimer.nsecsElapsed() : 0);
}

void NetworkMessageStatistician::count(const NetworkMessageType &type, qint64 nanoseconds)
{
    if (nanoseconds >= SlowMessageNanoseconds)
        qWarning() << nanoseconds / 1000000 << "milliseconds by processing:" << type.name();
    // A counter is created when its type first occurs after a dump.
    auto counter = m_counters.find(type.toInt());
    if (counter == m_counters.end())
        counter = m_counters.insert(type.toInt(), NetworkMessageTypeCounter(type.toInt()));
    counter->add(nanoseconds);
}

void NetworkMessageStatistician::dump()
{
    QList<const NetworkMessageTypeCounter *> counters;
    counters.reserve(m_counters.size());
    // The pointers stay valid because the map is not changed until it is cleared at the end.
    for (const NetworkMessageTypeCounter &counter : std::as_const(m_counters))
        counters.append(&counter);
    // Puts the types with the largest total time first.
    std::sort(counters.begin(), counters.end(), [](const auto *a, const auto *b) {
        return a->totalNanoseconds() > b->totalNanoseconds();
    });
    QStringList entries;
    entries.reserve(counters.size());
    for (const NetworkMessageTypeCounter *counter : std::as_const(counters))
        entries.append(QStringLiteral("%1:%2:%3")
                           .arg(NetworkMessageType::fromInt(counter->type()).name())
                           .arg(counter->count())
                           .arg(counter->totalMilliseconds()));
    qDebug().noquote() << objectName() << QStringLiteral("[%1]").arg(entries.join(QStringLiteral(", ")));
    m_counters.clear();
}
