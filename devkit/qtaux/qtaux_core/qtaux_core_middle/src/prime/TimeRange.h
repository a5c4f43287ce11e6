#pragma once

#include <QString>

// A time interval in UTC milliseconds; users select start <= t < end.
class TimeRange
{
public:
    TimeRange() = default;
    TimeRange(qint64 startUtcMillis, qint64 endUtcMillis);

    // "Jan 5, 2025 14:03:09 - Feb 1, 2025 00:00:00"
    QString toString() const;

    bool m_isNull = true;
    qint64 m_startUtcMillis = 0;
    qint64 m_endUtcMillis = 0;
};
