/*
 * Turns the bits of Qt's global generator into indexes, ranges and fractions.
 */
#include "TestDataRandom.h"

#include <QRandomGenerator>

namespace initial_data_filler_impl {

qint64 TestDataRandom::uniformIndex(qint64 n)
{
    // The mask is the smallest run of one bits that covers n - 1. For n = 6 it is 7, and a draw of
    // 6 or 7 is repeated.
    quint64 mask = 0;
    while (mask < quint64(n - 1))
        mask = (mask << 1) | 1;
    // Rejection keeps every index equally likely.
    for (;;) {
        const quint64 value = QRandomGenerator::global()->generate64() & mask;
        if (value < quint64(n))
            return qint64(value);
    }
}

qint64 TestDataRandom::uniformInRange(qint64 lo, qint64 hi)
{
    // For 2 to 5 the span is 4, and a draw of 2^31 gives 2 + 2 = 4.
    const quint64 span = quint64(hi - lo) + 1;
    return lo + qint64((quint64(QRandomGenerator::global()->generate()) * span) >> 32);
}

qint64 TestDataRandom::upToAWeek()
{
    return qint64((quint64(QRandomGenerator::global()->generate()) * 604800000ULL) >> 32);
}

double TestDataRandom::unitFraction()
{
    // 53 bits fit a double exactly, so the result stays below 1.
    return double(QRandomGenerator::global()->generate64() >> 11) / double(1ULL << 53);
}

} // namespace initial_data_filler_impl
