/*
 * Writes a discussion chart as an argument list and rebuilds it from one. The two maps are first
 * turned into blobs of their own and embedded as single arguments, so each can be a plain run of
 * keys and values without a count. Reading takes the fields in the order they were written and
 * gives up on the whole chart if any part fails. The map readers fill a local map and assign it
 * only after a complete read, so a caller's map is not left half filled.
 */
#include "DiscussionChartSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"

#include <QDebug>

namespace persistent_data_entities_impl {

QByteArray DiscussionChartSerializer::toByteArray(const DiscussionChart &chart)
{
    if (chart.isNull())
        return QByteArray();
    ArgList args;
    args.appendInt64(chart.roomId());
    args.appendInt64List(chart.topLevelTextMessageIds().list());
    // Embedding the map as one byte array marks where its entries stop. Appended directly, they
    // would run into the creation times that follow.
    args.appendByteArray(toByteArray(chart.discussionTextMessageIdsByTopLevelTextMessageId()));
    args.appendByteArray(toByteArray(chart.createdUtcMillisByTextMessageId()));
    return args.bytes();
}

QByteArray DiscussionChartSerializer::toByteArray(
    const QMap<qint64, FlatSet<qint64>> &discussionTextMessageIdsByTopLevelTextMessageId)
{
    ArgList args;
    // A map of 10 to {11, 12} and 20 to {} is written as 10, [11, 12], 20, []. A message without
    // replies thus keeps its key.
    for (auto it = discussionTextMessageIdsByTopLevelTextMessageId.cbegin();
         it != discussionTextMessageIdsByTopLevelTextMessageId.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendInt64List(it.value().list());
    }
    return args.bytes();
}

QByteArray DiscussionChartSerializer::toByteArray(const QMap<qint64, qint64> &createdUtcMillisByTextMessageId)
{
    ArgList args;
    for (auto it = createdUtcMillisByTextMessageId.cbegin(); it != createdUtcMillisByTextMessageId.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendInt64(it.value());
    }
    return args.bytes();
}

DiscussionChart DiscussionChartSerializer::fromByteArray(const QByteArray &bytes)
{
    // An empty blob is the written form of the null chart, so it is answered without a log line.
    if (bytes.isEmpty())
        return DiscussionChart();
    // The reads must follow the order of the appends in toByteArray. The outer reader's own errors
    // are checked once, after the last field.
    ArgReader reader(bytes);
    const qint64 roomId = reader.readInt64();
    const FlatSet<qint64> topLevelTextMessageIds(reader.readInt64List());
    QMap<qint64, FlatSet<qint64>> discussions;
    // The map reader has already logged its failure, so nothing more is logged here.
    if (!fromByteArray(reader.readByteArray(), &discussions))
        return DiscussionChart();
    QMap<qint64, qint64> createdUtcMillis;
    if (!fromByteArray(reader.readByteArray(), &createdUtcMillis))
        return DiscussionChart();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return DiscussionChart();
    }
    return DiscussionChart(roomId, topLevelTextMessageIds, discussions, createdUtcMillis);
}

bool DiscussionChartSerializer::fromByteArray(
    const QByteArray &bytes, QMap<qint64, FlatSet<qint64>> *discussionTextMessageIdsByTopLevelTextMessageId)
{
    ArgReader reader(bytes);
    QMap<qint64, FlatSet<qint64>> result;
    // With no count stored, the entries go on until the arguments run out.
    while (reader.hasNext()) {
        const qint64 topLevelTextMessageId = reader.readInt64();
        const FlatSet<qint64> replyIds(reader.readInt64List());
        // Checked before the insert, so a pair whose second half is missing or unreadable is not
        // stored. The break leads to the single log line below.
        if (reader.hasError())
            break;
        result.insert(topLevelTextMessageId, replyIds);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *discussionTextMessageIdsByTopLevelTextMessageId = result;
    return true;
}

bool DiscussionChartSerializer::fromByteArray(const QByteArray &bytes,
                                              QMap<qint64, qint64> *createdUtcMillisByTextMessageId)
{
    ArgReader reader(bytes);
    QMap<qint64, qint64> result;
    // Arguments 10, 1000, 20 give one full pair and a key without a time. The second round then
    // fails, and the caller's map keeps its former content.
    while (reader.hasNext()) {
        const qint64 textMessageId = reader.readInt64();
        const qint64 createdUtcMillis = reader.readInt64();
        if (reader.hasError())
            break;
        result.insert(textMessageId, createdUtcMillis);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *createdUtcMillisByTextMessageId = result;
    return true;
}

} // namespace persistent_data_entities_impl
