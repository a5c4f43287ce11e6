#pragma once

#include "ArgList.h"
#include "HexBytes.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <initializer_list>

// Hand-built record bytes for the tests of the entity records: raw keyed
// entries, so a blob can hold duplicates, odd keys and values of the wrong
// tag, and positional item lists.

// One raw map entry: Int16 key, ByteArray holding the value's one-item list.
inline QByteArray entry(qint16 key, const ArgList &item)
{
    ArgList list;
    list.appendInt16(key);
    list.appendByteArray(item.bytes());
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

inline QByteArray int32Entry(qint16 key, qint32 value)
{
    ArgList item;
    item.appendInt32(value);
    return entry(key, item);
}

inline QByteArray int64Entry(qint16 key, qint64 value)
{
    ArgList item;
    item.appendInt64(value);
    return entry(key, item);
}

inline QByteArray int64ListEntry(qint16 key, const QList<qint64> &value)
{
    ArgList item;
    item.appendInt64List(value);
    return entry(key, item);
}

inline QByteArray stringEntry(qint16 key, const QString &value)
{
    ArgList item;
    item.appendString(value);
    return entry(key, item);
}

inline QByteArray byteArrayEntry(qint16 key, const QByteArray &value)
{
    ArgList item;
    item.appendByteArray(value);
    return entry(key, item);
}

inline QByteArray bools(std::initializer_list<bool> values)
{
    ArgList list;
    for (bool value : values)
        list.appendBool(value);
    return list.bytes();
}

// The items that append writes, as one positional record.
inline QByteArray items(const std::function<void(ArgList &)> &append)
{
    ArgList args;
    append(args);
    return args.bytes();
}

// The one critical line a positional record logs when its reader fails.
inline QStringList readerError(const char *text)
{
    return {QStringLiteral("critical \"%1\"").arg(QLatin1String(text))};
}
