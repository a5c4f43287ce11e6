#pragma once

#include <QList>

namespace initial_data_filler_impl {

// The random draws of the test-data filler, all from the process-wide
// generator: none of them guards anything.
class TestDataRandom
{
public:
    // Uniform in [0, n); n must be positive.
    static qint64 uniformIndex(qint64 n);
    // Uniform in [lo, hi]; hi must not be below lo.
    static qint64 uniformInRange(qint64 lo, qint64 hi);
    // Up to a week, in milliseconds.
    static qint64 upToAWeek();
    // Uniform in [0, 1).
    static double unitFraction();

    template<typename T>
    static QList<T> shuffled(const QList<T> &list)
    {
        QList<T> remaining = list;
        QList<T> result;
        result.reserve(list.size());
        while (!remaining.isEmpty())
            result.append(remaining.takeAt(qsizetype(uniformIndex(remaining.size()))));
        return result;
    }
};

} // namespace initial_data_filler_impl
