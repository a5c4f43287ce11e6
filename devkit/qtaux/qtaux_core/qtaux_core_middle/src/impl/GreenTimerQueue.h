#pragma once

#include <QHash>
#include <QList>

#include <map>
#include <optional>

class GreenTimer;

namespace green_timer_impl {

// Active timers of one thread ordered by deadline (UTC milliseconds). The
// index keeps each timer's map position, so re-arming a timer costs one
// ordered-map lookup and one hash operation however many timers share its
// deadline.
class GreenTimerQueue
{
public:
    // Replaces the timer's entry, if any. Among equal deadlines the timer
    // added last comes first.
    void add(qint64 deadline, GreenTimer *timer);
    void remove(GreenTimer *timer);
    bool contains(GreenTimer *timer) const;
    // Takes out every timer whose deadline is less than now, in queue order.
    QList<GreenTimer *> takeExpired(qint64 now);

    qsizetype size() const { return qsizetype(deadlineMap.size()); }
    std::optional<qint64> deadline(GreenTimer *timer) const;

private:
    using DeadlineMap = std::multimap<qint64, GreenTimer *>;

    DeadlineMap deadlineMap;
    QHash<GreenTimer *, DeadlineMap::iterator> deadlineIndex;
};

} // namespace green_timer_impl
