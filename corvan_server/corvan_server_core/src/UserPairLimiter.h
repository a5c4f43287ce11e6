#pragma once

#include "FlatSet.h"

#include <QHash>
#include <QQueue>
#include <QSet>
#include <QString>

#include <utility>

// Lets one user reach another at most once in an interval, so that a loop
// of requests buzzes the target once and asks the push services for one
// push per device instead of one per request. The pairs remembered within
// the interval are bounded for the whole server; past the bound nobody is
// reached. A sender's targets within the interval may be bounded too, where
// one request reaches one target. Main thread only.
class UserPairLimiter
{
public:
    // What is limited ("nudge", "call push") names the log lines.
    // maxTargetsPerSender 0: no bound per sender.
    UserPairLimiter(const QString &what, qint64 intervalInMillis, qsizetype maxRecentPairs,
                    qsizetype maxTargetsPerSender = 0);

    // The targets the sender may reach now, counted as reached; the others
    // are logged, a pair's repeats once per interval, so a loop of them
    // does not flood the log.
    FlatSet<qint64> take(qint64 senderUserId, const FlatSet<qint64> &targetUserIds);

private:
    using SenderAndTarget = std::pair<qint64, qint64>;

    const QString m_what;
    const qint64 m_intervalInMillis;
    const qsizetype m_maxRecentPairs;
    const qsizetype m_maxTargetsPerSender;
    QSet<SenderAndTarget> m_recentPairs;
    // The recent pairs whose repeat has been logged.
    QSet<SenderAndTarget> m_loggedRepeats;
    // The same pairs in the order taken, with their steady-clock times.
    QQueue<std::pair<qint64, SenderAndTarget>> m_recentTakes;
    // Each sender's pairs among them.
    QHash<qint64, qsizetype> m_recentTakeCountsBySender;
};
