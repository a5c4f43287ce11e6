/*
 * Turns raw attribute octets into a text list of the same length and order.
 */
#include "ByteArrayListToStringList.h"

QStringList byteArrayListToStringList(const QList<QByteArray> &values)
{
    QStringList result;
    result.reserve(values.size());
    for (const QByteArray &value : values)
        result.append(QString::fromUtf8(value));
    return result;
}
