/*
 * Packs read marks into bare pairs of 64-bit integers and reads them back until the bytes run out.
 * The map keeps its keys sorted, so equal sets of marks give equal bytes whatever the order of
 * insertion.
 */
#include "TextMessageReadTimestamps.h"

#include "ByteArrayReader.h"
#include "ByteArrayWriter.h"
#include "StringUtil.h"

#include <QStringList>

TextMessageReadTimestamps TextMessageReadTimestamps::fromByteArray(const QByteArray &bytes)
{
    TextMessageReadTimestamps result;
    ByteArrayReader reader(bytes);
    qint64 userId = 0;
    qint64 utcMillis = 0;
    // Inserts only after both halves are read: 24 bytes give one mark, and the lone user id after
    // it is dropped. If a user id occurs twice, the later time wins.
    while (reader.tryReadInt64(&userId) && reader.tryReadInt64(&utcMillis))
        result.insert(userId, utcMillis);
    return result;
}

QByteArray TextMessageReadTimestamps::toByteArray() const
{
    ByteArrayWriter writer;
    for (auto it = begin(); it != end(); ++it) {
        writer.appendInt64(it.key());
        writer.appendInt64(it.value());
    }
    return writer.data();
}

QString TextMessageReadTimestamps::toString() const
{
    QStringList entries;
    entries.reserve(size());
    for (auto it = begin(); it != end(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return StringUtil::shortClassNameFromFullMethodName(QStringLiteral("TextMessageReadTimestamps::toString"))
           + QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}
