/*
 * Converts a start time and a length to and from a fixed binary form and describes them for logs.
 * Null and the empty byte array stand for each other, so a null value survives the round trip. A
 * non-null pair of zeros still takes the full length and stays distinct from null.
 */
#include "DateTimeDuration.h"

#include "ByteArrayReader.h"
#include "ByteArrayWriter.h"
#include "StringUtil.h"

#include <QDateTime>
#include <QDebug>

namespace {

// Two 64-bit integers, 2 * 8 = 16 bytes. A further field must raise this, or fromByteArray() would
// reject what toByteArray() writes.
constexpr qsizetype SerializedLength = 16;

} // namespace

DateTimeDuration::DateTimeDuration(qint64 dateTimeUtcMillis, qint64 durationMillis)
    : m_isNull(false)
    , m_dateTimeUtcMillis(dateTimeUtcMillis)
    , m_durationMillis(durationMillis)
{
}

DateTimeDuration DateTimeDuration::fromByteArray(const QByteArray &serializedForm)
{
    if (serializedForm.isEmpty())
        return DateTimeDuration();
    if (serializedForm.length() != SerializedLength) {
        qCritical() << "Wrong serializedForm.length()" << serializedForm.length();
        return DateTimeDuration();
    }
    ByteArrayReader reader(serializedForm);
    // Read in two statements because C++ does not fix the order in which constructor arguments are
    // evaluated, and the start must be read first.
    const qint64 dateTimeUtcMillis = reader.readInt64();
    const qint64 durationMillis = reader.readInt64();
    return DateTimeDuration(dateTimeUtcMillis, durationMillis);
}

QByteArray DateTimeDuration::toByteArray() const
{
    if (m_isNull)
        return QByteArray();
    ByteArrayWriter writer;
    writer.appendInt64(m_dateTimeUtcMillis);
    writer.appendInt64(m_durationMillis);
    return writer.data();
}

QString DateTimeDuration::toDebugString() const
{
    const QString prefix =
        StringUtil::shortClassNameFromFullMethodName(QStringLiteral("DateTimeDuration::toDebugString"))
        + QLatin1Char('[');
    if (m_isNull)
        return prefix + QStringLiteral("Null]");
    return prefix + QStringLiteral("m_dateTimeUtcMillis=") + QString::number(m_dateTimeUtcMillis) + QStringLiteral(" (")
           + QDateTime::fromMSecsSinceEpoch(m_dateTimeUtcMillis).toString(Qt::TextDate)
           + QStringLiteral("), m_durationMillis=") + QString::number(m_durationMillis) + QLatin1Char(']');
}
