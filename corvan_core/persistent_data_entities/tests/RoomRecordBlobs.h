#pragma once

#include "ArgMap.h"
#include "RecordBlobs.h"
#include "RoomPermissions.h"

#include <QByteArray>
#include <QString>

// Room permissions as 24 digits in key order, for the tests of the room,
// membership and attachment records.

// All 24 room permissions Inherited.
inline const QString AllInherited(24, QLatin1Char('2'));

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
