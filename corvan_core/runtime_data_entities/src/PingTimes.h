#pragma once

#include <QList>
#include <QMultiMap>
#include <QString>

// The recent ping times in milliseconds of the logged-in users' sessions:
// one list per session, several per user, keyed by user id (ascending).
class PingTimes
{
public:
    PingTimes() = default;
    explicit PingTimes(const QMultiMap<qint64, QList<qint16>> &pingTimes);

    // Adds one session's list; lists of one user keep the multi-map's order.
    void insert(qint64 userId, const QList<qint16> &sessionPingTimes);

    const QMultiMap<qint64, QList<qint16>> &pingTimes() const { return m_pingTimes; }

    QString toString() const;

private:
    QMultiMap<qint64, QList<qint16>> m_pingTimes;
};
