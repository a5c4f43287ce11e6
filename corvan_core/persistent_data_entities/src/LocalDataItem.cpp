/*
 * Packs read times into the byte array of a local data item and unpacks them again. The writer
 * stores two parallel lists, ids first and times second, and sets the matching data type. The
 * reader checks that type, the decoding and the list lengths before it pairs the entries up.
 */
#include "LocalDataItem.h"

#include "ArgList.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

LocalDataItem::LocalDataItem(qint64 localDataItemId, LocalDataItemDataType dataType, const QByteArray &data)
    : m_isNull(false)
    , m_localDataItemId(localDataItemId)
    , m_dataType(dataType)
    , m_data(data)
{
}

void LocalDataItem::setDataAsTextMessagesReadTimestamps(const QMap<qint64, qint64> &readTimestamps)
{
    ArgList args;
    // QMap returns keys and values in the same ascending key order, so entry i of both lists
    // belongs to one message. For {5: 100, 9: 70} the lists are 5, 9 and 100, 70.
    args.appendInt64List(readTimestamps.keys());
    args.appendInt64List(readTimestamps.values());
    m_dataType = LocalDataItemDataType::TextMessagesReadTimestamps;
    m_data = args.bytes();
}

QMap<qint64, qint64> LocalDataItem::dataAsTextMessagesReadTimestamps() const
{
    if (m_dataType != LocalDataItemDataType::TextMessagesReadTimestamps) {
        qCritical() << "Wrong data type:" << m_dataType.name();
        return {};
    }
    ArgList args;
    if (!ArgList::fromByteArray(m_data, &args)) {
        qCritical() << "Wrong args:" << args.toString();
        return {};
    }
    QList<qint64> textMessageIds;
    QList<qint64> readTimestamps;
    // Lists of unequal length cannot be paired, so the whole item is refused rather than cut to
    // the shorter one.
    if (!args.getInt64List(0, &textMessageIds) || !args.getInt64List(1, &readTimestamps)
        || textMessageIds.size() != readTimestamps.size()) {
        qCritical() << "Wrong args:" << args.toString();
        return {};
    }
    // Last to first, so an id listed twice keeps the time of its first entry.
    QMap<qint64, qint64> result;
    // With ids 5, 5 and times 10, 20, the 20 goes in first and insert then replaces it with 10.
    for (qsizetype i = textMessageIds.size() - 1; i >= 0; --i)
        result.insert(textMessageIds.at(i), readTimestamps.at(i));
    return result;
}

QString LocalDataItem::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("LocalDataItem::toString")));
    builder.add(QStringLiteral("m_dataType.name()"), m_dataType.name());
    if (m_dataType == LocalDataItemDataType::TextMessagesReadTimestamps) {
        // Data that cannot be read is logged by this call and then shows as two empty lists.
        const QMap<qint64, qint64> readTimestamps = dataAsTextMessagesReadTimestamps();
        builder.addInt64List(QStringLiteral("textMessageIds"), readTimestamps.keys());
        builder.addInt64List(QStringLiteral("readTimestamps"), readTimestamps.values());
    }
    return builder.toString();
}
