#pragma once

#include <QDateTime>
#include <QString>

class UtcDateTimeFormatter
{
public:
    // The instant in UTC.
    static QDateTime toDateTime(qint64 utcMillis);
    // Qt date-time format in the C locale (English month and day names).
    static QString format(qint64 utcMillis, const QString &format);
};
