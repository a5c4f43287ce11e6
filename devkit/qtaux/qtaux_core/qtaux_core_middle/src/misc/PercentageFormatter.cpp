/*
 * Turns a ratio into percentage text by rounding it to whole hundredths of a percent and padding
 * the printed number to two decimals.
 */
#include "PercentageFormatter.h"

#include <cmath>
#include <limits>

QString PercentageFormatter::format(double part, double total)
{
    if (total == 0)
        return QStringLiteral("00.00%");
    double hundredths = part / total * 10000;
    // The cast below cuts toward zero, so adding half a unit first makes it round: 2 of 3 gives
    // 6666.67, then 6667.
    hundredths += hundredths >= 0 ? 0.5 : -0.5;
    // Converting a value outside int (or NaN) would be undefined.
    int truncated = 0;
    if (hundredths >= double(std::numeric_limits<int>::max()))
        truncated = std::numeric_limits<int>::max();
    else if (hundredths <= double(std::numeric_limits<int>::min()))
        truncated = std::numeric_limits<int>::min();
    else if (!std::isnan(hundredths))
        truncated = int(hundredths);

    QString text = QString::number(truncated / 100.0, 'g', 6);
    // 'g' drops trailing zeros: 50 still needs ".00%", 12.5 needs "0%", 33.33 only the sign.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        text += QLatin1String(".00%");
    else if (dot == text.size() - 2)
        text += QLatin1String("0%");
    else
        text += QLatin1Char('%');
    return text;
}
