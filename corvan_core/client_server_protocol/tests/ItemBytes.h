#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

#include <bit>

// Argument-list items written out by hand, byte by byte, so the serialiser
// tests compare against the wire layout rather than against the list class
// that also writes it: one tag byte, then the little-endian payload.
namespace item_bytes {

template<typename T>
QByteArray le(T value)
{
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

inline QByteArray tagged(char tag, const QByteArray &payload)
{
    return QByteArray(1, tag) + payload;
}

inline QByteArray boolean(bool value) { return tagged(0x01, QByteArray(1, value ? 1 : 0)); }
inline QByteArray int8(qint8 value) { return tagged(0x02, le(value)); }
inline QByteArray int16(qint16 value) { return tagged(0x04, le(value)); }
inline QByteArray int32(qint32 value) { return tagged(0x06, le(value)); }
inline QByteArray uint32(quint32 value) { return tagged(0x07, le(value)); }
inline QByteArray int64(qint64 value) { return tagged(0x08, le(value)); }
inline QByteArray real(double value) { return tagged(0x0B, le(std::bit_cast<quint64>(value))); }
inline QByteArray size(qint32 width, qint32 height) { return tagged(0x1E, le(width) + le(height)); }
inline QByteArray byteArray(const QByteArray &value) { return tagged(0x18, le(qint32(value.size())) + value); }
inline QByteArray string(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    return tagged(0x1A, le(qint32(utf8.size())) + utf8);
}
inline QByteArray int64List(const QList<qint64> &values)
{
    QByteArray payload = le(qint32(values.size()));
    for (qint64 value : values)
        payload += le(value);
    return tagged(0x12, payload);
}

} // namespace item_bytes
