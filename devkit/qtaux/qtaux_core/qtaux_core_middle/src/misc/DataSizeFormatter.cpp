/*
 * Splits a byte count into 10-bit groups, one per unit from B to EB, and prints the largest
 * non-zero group with a truncated fraction from the group below.
 */
#include "DataSizeFormatter.h"

#include <QDebug>

QString DataSizeFormatter::format(qint64 dataSize)
{
    if (dataSize < 0) {
        qCritical() << "Invalid dataSize:" << dataSize;
        dataSize = 0;
    }
    constexpr int GroupCount = 7;
    qint64 groups[GroupCount];
    for (int i = 0; i < GroupCount - 1; ++i)
        groups[i] = (dataSize >> (10 * i)) & 1023;
    // At most 7 for a qint64, so the step to the next unit cannot go past EB.
    groups[GroupCount - 1] = dataSize >> 60;

    // Stays -1 only for size 0; the increment below then makes it 0, giving "0B".
    int unit = -1;
    for (int i = GroupCount - 1; i >= 0; --i) {
        if (groups[i] > 0) {
            unit = i;
            break;
        }
    }
    // 1000..1023 of a unit would need four digits: show it as a fraction of the next one.
    if (unit < 0 || groups[unit] > 999)
        ++unit;

    QString text = QString::number(groups[unit]);
    if (unit > 0 && text.size() < 3) {
        // 1000 bytes leave 1000 in the lower group: 1000 * 100 / 1024 is 97, hence "0.97KB".
        const qint64 hundredths = groups[unit - 1] * 100 / 1024;
        QString fraction = QString::number(hundredths);
        // 1075 bytes give 4 hundredths; without the padding "1.04KB" would read "1.4KB".
        if (hundredths < 10)
            fraction.prepend(QLatin1Char('0'));
        const qsizetype integerDigits = text.size();
        text += QLatin1Char('.');
        text += integerDigits == 1 ? fraction : fraction.left(1);
    }
    return text + unitName(unit);
}

QString DataSizeFormatter::unitName(int unitIndex)
{
    static const char *const names[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
    if (unitIndex < 0 || unitIndex > 6)
        return QString();
    return QString::fromLatin1(names[unitIndex]);
}
