/*
 * Keeps timers sorted by deadline in a multimap, while a hash holds each timer's map iterator so
 * that an entry can be removed without searching among equal deadlines. This relies on multimap
 * iterators staying valid until their own element is erased. Every change therefore has to touch
 * both containers, or the index would point at an erased entry.
 */
#include "GreenTimerQueue.h"

namespace green_timer_impl {

void GreenTimerQueue::add(qint64 deadline, GreenTimer *timer)
{
    // Without this a re-armed timer would keep its old map entry, no longer reachable through the
    // index, and expire twice.
    remove(timer);
    // The hint is the first entry not below the deadline, so the new entry
    // goes in front of its equals.
    const auto it = deadlineMap.emplace_hint(deadlineMap.lower_bound(deadline), deadline, timer);
    deadlineIndex.insert(timer, it);
}

void GreenTimerQueue::remove(GreenTimer *timer)
{
    const auto indexIt = deadlineIndex.constFind(timer);
    if (indexIt == deadlineIndex.constEnd())
        return;
    // The map entry goes first, because its position is read through the index entry erased next.
    deadlineMap.erase(indexIt.value());
    deadlineIndex.erase(indexIt);
}

bool GreenTimerQueue::contains(GreenTimer *timer) const
{
    return deadlineIndex.contains(timer);
}

QList<GreenTimer *> GreenTimerQueue::takeExpired(qint64 now)
{
    QList<GreenTimer *> expired;
    auto it = deadlineMap.begin();
    // With now at 100, a deadline of 99 is taken and one of 100 stays for a later call.
    while (it != deadlineMap.end() && it->first < now) {
        expired.append(it->second);
        deadlineIndex.remove(it->second);
        it = deadlineMap.erase(it);
    }
    return expired;
}

std::optional<qint64> GreenTimerQueue::deadline(GreenTimer *timer) const
{
    const auto indexIt = deadlineIndex.constFind(timer);
    if (indexIt == deadlineIndex.constEnd())
        return std::nullopt;
    return indexIt.value()->first;
}

} // namespace green_timer_impl
