#pragma once

#include "LocalDataItemDataType.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// A typed row of data the server keeps for itself, such as read marks or
// the storage's cache snapshot. Written whole and read whole.
class LocalDataItem
{
public:
    LocalDataItem() = default;
    LocalDataItem(qint64 localDataItemId, LocalDataItemDataType dataType, const QByteArray &data);

    bool isNull() const { return m_isNull; }
    qint64 localDataItemId() const { return m_localDataItemId; }
    LocalDataItemDataType dataType() const { return m_dataType; }
    const QByteArray &data() const { return m_data; }

    // Makes the item a TextMessagesReadTimestamps item holding the read time
    // of each text message id; the id and the null state stay.
    void setDataAsTextMessagesReadTimestamps(const QMap<qint64, qint64> &readTimestamps);
    // The read time of each text message id; empty, after a critical log line,
    // for an item of another type or data that cannot be read.
    QMap<qint64, qint64> dataAsTextMessagesReadTimestamps() const;

    // Shows the type, and the decoded read marks for an item of that type.
    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_localDataItemId = 0;
    LocalDataItemDataType m_dataType = LocalDataItemDataType::Undefined;
    QByteArray m_data;
};
