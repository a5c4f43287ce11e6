/*
 * Holds two UTC instants and prints them as text; giving both ends marks the range as not null,
 * whatever their values or order.
 */
#include "TimeRange.h"

#include "UtcDateTimeFormatter.h"

TimeRange::TimeRange(qint64 startUtcMillis, qint64 endUtcMillis)
    : m_isNull(false)
    , m_startUtcMillis(startUtcMillis)
    , m_endUtcMillis(endUtcMillis)
{
}

QString TimeRange::toString() const
{
    const QString format = QStringLiteral("MMM d, yyyy HH:mm:ss");
    return UtcDateTimeFormatter::format(m_startUtcMillis, format) + QLatin1String(" - ")
        + UtcDateTimeFormatter::format(m_endUtcMillis, format);
}
