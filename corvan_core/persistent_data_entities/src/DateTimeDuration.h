#pragma once

#include <QByteArray>
#include <QString>

// A meeting's start and length.
class DateTimeDuration
{
public:
    DateTimeDuration() = default;
    DateTimeDuration(qint64 dateTimeUtcMillis, qint64 durationMillis);

    bool isNull() const { return m_isNull; }
    qint64 dateTimeUtcMillis() const { return m_dateTimeUtcMillis; }
    qint64 durationMillis() const { return m_durationMillis; }

    // Empty for the null value, else 16 raw bytes: start, then duration,
    // each little-endian. Any other length is logged and reads as null.
    static DateTimeDuration fromByteArray(const QByteArray &serializedForm);
    QByteArray toByteArray() const;

    // The start also as a local date-time, for reading a log.
    QString toDebugString() const;

    friend bool operator==(const DateTimeDuration &, const DateTimeDuration &) = default;

private:
    bool m_isNull = true;
    qint64 m_dateTimeUtcMillis = 0;
    qint64 m_durationMillis = 0;
};
