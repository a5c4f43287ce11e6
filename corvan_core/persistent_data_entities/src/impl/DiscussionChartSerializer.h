#pragma once

#include "DiscussionChart.h"
#include "FlatSet.h"

#include <QByteArray>
#include <QMap>

namespace persistent_data_entities_impl {

// Byte forms of a discussion chart and of its two maps; the storage cache
// keeps them in its saved snapshot.
class DiscussionChartSerializer
{
public:
    // Room id, top-level ids, then the two map blobs; empty for the null chart.
    static QByteArray toByteArray(const DiscussionChart &chart);
    // Pairs of top-level id and reply ids, ascending, no count.
    static QByteArray toByteArray(const QMap<qint64, FlatSet<qint64>> &discussionTextMessageIdsByTopLevelTextMessageId);
    // Pairs of message id and creation time, ascending, no count.
    static QByteArray toByteArray(const QMap<qint64, qint64> &createdUtcMillisByTextMessageId);

    // The null chart for an empty or unreadable blob (the latter logged).
    static DiscussionChart fromByteArray(const QByteArray &bytes);
    // Fill the map and return true only when the whole blob reads; a later
    // pair with the same key wins.
    static bool fromByteArray(const QByteArray &bytes,
                              QMap<qint64, FlatSet<qint64>> *discussionTextMessageIdsByTopLevelTextMessageId);
    static bool fromByteArray(const QByteArray &bytes, QMap<qint64, qint64> *createdUtcMillisByTextMessageId);
};

} // namespace persistent_data_entities_impl
