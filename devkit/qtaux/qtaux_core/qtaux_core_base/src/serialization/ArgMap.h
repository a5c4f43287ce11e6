/*
 * Offers typed reads and writes by key over a block that copies share. Bytes enter through
 * fromByteArray and leave through toByteArray; the tryGet calls report whether a value was found,
 * while the get calls replace a failure with the given default.
 */
#pragma once

#include "ArgList.h"

#include <QSharedDataPointer>

#include <map>

// Map from a 16-bit key to one typed value, stored as an ArgList of
// (Int16 key, ByteArray of a one-item ArgList) pairs in ascending key order.
// Copies share one block until one of them writes.
class ArgMap
{
public:
    static bool fromByteArray(const QByteArray &bytes, ArgMap *target);
    QByteArray toByteArray() const;

    // The value must hold exactly one item: the getters read item 0, and fromByteArray refuses a
    // value of another size.
    void set(qint16 key, const ArgList &value);

    void setBool(qint16 key, bool value);
    void setInt8(qint16 key, qint8 value);
    void setInt32(qint16 key, qint32 value);
    void setInt64(qint16 key, qint64 value);
    void setInt64List(qint16 key, const QList<qint64> &value);
    void setByteArray(qint16 key, const QByteArray &value);
    void setString(qint16 key, const QString &value);
    void setStringList(qint16 key, const QStringList &value);

    bool tryGetBool(qint16 key, bool *value) const;
    bool tryGetInt8(qint16 key, qint8 *value) const;
    bool tryGetInt32(qint16 key, qint32 *value) const;
    bool tryGetInt64(qint16 key, qint64 *value) const;
    bool tryGetInt64List(qint16 key, QList<qint64> *value) const;
    bool tryGetByteArray(qint16 key, QByteArray *value) const;
    bool tryGetString(qint16 key, QString *value) const;
    bool tryGetStringList(qint16 key, QStringList *value) const;

    bool getBool(qint16 key, bool defaultValue) const;
    qint8 getInt8(qint16 key, qint8 defaultValue) const;
    qint32 getInt32(qint16 key, qint32 defaultValue) const;
    qint64 getInt64(qint16 key, qint64 defaultValue) const;
    QList<qint64> getInt64List(qint16 key, const QList<qint64> &defaultValue) const;
    QByteArray getByteArray(qint16 key, const QByteArray &defaultValue) const;
    QString getString(qint16 key, const QString &defaultValue) const;
    QStringList getStringList(qint16 key, const QStringList &defaultValue) const;

private:
    // QSharedData supplies the reference count that lets QSharedDataPointer copy the map before a
    // write to a shared block.
    struct Block : QSharedData
    {
        std::map<qint16, ArgList> values;
    };

    const ArgList *find(qint16 key) const;
    template<typename T>
    bool tryGet(qint16 key, bool (ArgList::*getter)(qint64, T *) const, T *value) const;

    // Null while nothing is stored; the first set creates the block.
    QSharedDataPointer<Block> m_block;
};
