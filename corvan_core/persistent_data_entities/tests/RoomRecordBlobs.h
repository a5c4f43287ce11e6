#pragma once

#include "ArgList.h"
#include "ArgMap.h"
#include "RoomPermissions.h"

#include <QByteArray>
#include <QString>

// Hand-built keyed blobs for the tests of the room, membership and
// attachment records: raw entries, so a blob can hold duplicates, odd keys
// and values of the wrong tag.
namespace room_record_blobs {

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// One raw map entry: Int16 key, ByteArray holding the value's one-item list.
inline QByteArray entry(qint16 key, const ArgList &value)
{
    ArgList list;
    list.appendInt16(key);
    list.appendByteArray(value.bytes());
    return list.bytes();
}

inline QByteArray boolEntry(qint16 key, bool value)
{
    ArgList item;
    item.appendBool(value);
    return entry(key, item);
}

inline QByteArray int8Entry(qint16 key, qint8 value)
{
    ArgList item;
    item.appendInt8(value);
    return entry(key, item);
}

inline QByteArray byteArrayEntry(qint16 key, const QByteArray &value)
{
    ArgList item;
    item.appendByteArray(value);
    return entry(key, item);
}

// The 24 room permission states in key order as digits, read from the
// record's own blob so that no accessor list is repeated here.
inline QString digits(const RoomPermissions &permissions)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(permissions.toByteArray(), &map))
        return QStringLiteral("unreadable");
    QString text;
    for (qint16 key = 1; key <= 24; ++key)
        text += QString::number(map.getInt8(key, -1));
    return text;
}

inline RoomPermissions permissionsFromDigits(const QString &text)
{
    ArgMap map;
    for (qint16 key = 1; key <= 24; ++key)
        map.setInt8(key, static_cast<qint8>(text.at(key - 1).digitValue()));
    return RoomPermissions::fromByteArrayOrDefault(map.toByteArray());
}

// All Inherited but position key - 1, which holds the digit.
inline QString inheritedBut(int key, char digit)
{
    QString text(24, QLatin1Char('2'));
    text[key - 1] = QLatin1Char(digit);
    return text;
}

// The exact bytes of a RoomPermissions blob with these digits: every key
// 1..24, ascending, each an Int8 item inside a ByteArray.
inline QByteArray permissionsBlob(const QString &text)
{
    QByteArray bytes;
    for (int key = 1; key <= 24; ++key) {
        bytes += char(0x04);
        bytes += char(key);
        bytes += char(0x00);
        bytes += hex("18 02000000 02");
        bytes += char(text.at(key - 1).digitValue());
    }
    return bytes;
}

} // namespace room_record_blobs
