/*
 * Reads milliseconds since the epoch as a UTC instant and prints it independently of the user's
 * locale.
 */
#include "UtcDateTimeFormatter.h"

#include <QLocale>
#include <QTimeZone>

QDateTime UtcDateTimeFormatter::toDateTime(qint64 utcMillis)
{
    return QDateTime::fromMSecsSinceEpoch(utcMillis, Qt::UTC);
}

QString UtcDateTimeFormatter::format(qint64 utcMillis, const QString &format)
{
    return QLocale::c().toString(toDateTime(utcMillis), format);
}
