/*
 * Breaks a duration into days, hours, minutes, seconds and milliseconds by repeated division, then
 * joins them with colons. Days are not capped or grouped further.
 */
#include "DurationFormatter.h"

QString DurationFormatter::format(qint64 milliseconds)
{
    // Unsigned, so that the most negative value has a magnitude too.
    quint64 rest = milliseconds < 0 ? 0 - quint64(milliseconds) : quint64(milliseconds);
    const quint64 days = rest / 86400000;
    rest %= 86400000;
    const quint64 hours = rest / 3600000;
    rest %= 3600000;
    const quint64 minutes = rest / 60000;
    rest %= 60000;
    const quint64 seconds = rest / 1000;
    const quint64 millis = rest % 1000;

    QString text;
    if (days > 0)
        text += QString::number(days) + QLatin1String("d:");
    // Once a larger unit is written, the smaller ones follow even when zero: 3600000 gives
    // "1h:0m:0s:0z".
    if (hours > 0 || !text.isEmpty())
        text += QString::number(hours) + QLatin1String("h:");
    if (minutes > 0 || !text.isEmpty())
        text += QString::number(minutes) + QLatin1String("m:");
    if (seconds > 0 || !text.isEmpty())
        text += QString::number(seconds) + QLatin1String("s:");
    if (millis > 0 || !text.isEmpty())
        text += QString::number(millis) + QLatin1Char('z');
    // The sign goes in front of the finished magnitude, so -1500 gives "-1s:500z".
    if (milliseconds < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}
