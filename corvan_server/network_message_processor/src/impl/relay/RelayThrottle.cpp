/*
 * Limits repeats with a hash of entries, keyed by message type, sender and subject, and a queue of
 * interval starts worked off by one single-shot timer. The first message goes at once; later ones
 * replace each other in the entry until onTimeout sends the last and starts a new interval, or
 * forgets an entry with nothing kept. Entry, queue item and the sender's count must change
 * together, for the bounds and the clean-up rely on them.
 */
#include "RelayThrottle.h"

#include "GreenTimer.h"

#include <QDebug>

#include <algorithm>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

const QString &relayThrottleName()
{
    static const QString name = QStringLiteral("network_message_processor_impl::RelayThrottle::instance");
    return name;
}

} // namespace

RelayThrottle::RelayThrottle(qint64 intervalInMillis, qsizetype maxEntries, qsizetype maxEntriesPerSender,
                             QObject *parent)
    : QObject(parent)
    , m_intervalInMillis(intervalInMillis)
    , m_maxEntries(maxEntries)
    , m_maxEntriesPerSender(maxEntriesPerSender)
    , m_timer(new GreenTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &RelayThrottle::onTimeout);
}

RelayThrottle *RelayThrottle::instance(QObject *server)
{
    if (auto *throttle = server->findChild<RelayThrottle *>(relayThrottleName(), Qt::FindDirectChildrenOnly))
        return throttle;
    auto *throttle = new RelayThrottle(IntervalInMillis, MaxEntries, MaxEntriesPerSender, server);
    // Only the shared throttle gets the name; one constructed directly is not found by instance.
    throttle->setObjectName(relayThrottleName());
    return throttle;
}

bool RelayThrottle::relay(NetworkMessageType type, qint64 senderUserId, qint64 subjectId, std::function<void()> send)
{
    const Key key{type.value(), senderUserId, subjectId};
    const auto found = m_entries.find(key);
    if (found != m_entries.end()) {
        // sentAt stays, so repeats cannot push the end of the interval back. With sends at 0, 300
        // and 700 ms, the first goes at once, the third replaces the second and goes at about
        // 1000. No bound applies, as no entry is added.
        found->held = std::move(send);
        return true;
    }
    if (m_entries.size() >= m_maxEntries) {
        refuse(key, "whole server");
        return false;
    }
    // Makes a zero count for a new sender. The reference points into the hash, so it must be used
    // before anything else is inserted there.
    qsizetype &senderCount = m_entryCountsBySender[senderUserId];
    if (senderCount >= m_maxEntriesPerSender) {
        refuse(key, "per sender");
        return false;
    }
    ++senderCount;
    const qint64 now = GreenTimer::threadSteadyClockNow();
    m_entries.insert(key, Entry{now, {}});
    // Carries the same time as the entry, which onTimeout compares. Starts are appended in clock
    // order, so the head is always the next to end.
    m_starts.enqueue({now, key});
    scheduleNext();
    // Last: sending may reach code that relays again.
    send();
    return true;
}

void RelayThrottle::sendHeld(NetworkMessageType type, qint64 senderUserId, qint64 subjectId)
{
    const auto found = m_entries.find(Key{type.value(), senderUserId, subjectId});
    if (found == m_entries.end() || !found->held)
        return;
    // Last: sending may reach code that relays again.
    const std::function<void()> send = std::exchange(found->held, {});
    // The entry is already emptied, so the timeout will not send this again; sentAt is unchanged,
    // and a further repeat waits for the same end.
    send();
}

qsizetype RelayThrottle::heldCount() const
{
    return std::count_if(m_entries.cbegin(), m_entries.cend(), [](const Entry &entry) { return bool(entry.held); });
}

void RelayThrottle::onTimeout()
{
    const qint64 now = GreenTimer::threadSteadyClockNow();
    // Collected first and run after the loop, because a send that relays again would change the
    // hash and the queue under it.
    QList<std::function<void()>> due;
    // Restarted items are queued with the current time, so they are not due yet and the loop ends.
    while (!m_starts.isEmpty() && now - m_starts.head().first >= m_intervalInMillis) {
        const auto [startedAt, key] = m_starts.dequeue();
        const auto entry = m_entries.find(key);
        // A start that no longer matches its entry is outdated and must not end the newer
        // interval.
        if (entry == m_entries.end() || entry->sentAt != startedAt)
            continue;
        if (entry->held) {
            // What goes now starts an interval of its own, so a steady flood
            // still sends one copy per interval.
            due.append(std::exchange(entry->held, {}));
            entry->sentAt = now;
            m_starts.enqueue({now, key});
        } else {
            m_entries.erase(entry);
            const auto count = m_entryCountsBySender.find(key.senderUserId);
            // Dropping zero counts keeps the hash to senders who have entries.
            if (--*count == 0)
                m_entryCountsBySender.erase(count);
        }
    }
    // A single refusal was already logged in full by refuse. After five, that line is followed by
    // this one with the count 5.
    if (m_refusedSinceLog > 1)
        qWarning().noquote() << "Relayed messages refused past their bounds in the last" << m_intervalInMillis
                             << "ms:" << m_refusedSinceLog;
    m_refusedSinceLog = 0;
    // Set before the sends, so the timer is already running for what is left if one of them throws
    // or relays again.
    scheduleNext();
    for (const std::function<void()> &send : std::as_const(due))
        send();
}

void RelayThrottle::scheduleNext()
{
    // A running timer was set for an earlier start, so a newer one needs no change.
    if (m_starts.isEmpty() || m_timer->isActive())
        return;
    // Started at 5000 with an interval of 1000, at 5200 it is due in 800. A time already past
    // gives a negative value, raised to 0.
    const qint64 dueIn = m_starts.head().first + m_intervalInMillis - GreenTimer::threadSteadyClockNow();
    m_timer->start(std::max<qint64>(dueIn, 0));
}

void RelayThrottle::refuse(const Key &key, const char *bound)
{
    if (m_refusedSinceLog++ == 0)
        qWarning().noquote() << "Too many relayed messages" << bound << "in" << m_intervalInMillis
                             << "ms, dropped a" << NetworkMessageType(key.type).name() << "of userId"
                             << key.senderUserId;
}

} // namespace network_message_processor_impl
