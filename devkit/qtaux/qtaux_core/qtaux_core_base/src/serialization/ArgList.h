#pragma once

#include "ArgType.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// Ordered list of typed values. Its byte form is the concatenation of its
// items, each a tag byte and a little-endian payload; it is a wire and
// storage format. m_offsets indexes every item so getters are O(1).
class ArgList
{
public:
    // Buffers holding lists nested more levels deep than this are refused.
    static constexpr int MaxNestingDepth = 64;
    // Free room in front of the items of a list built here: a message's type
    // and a frame's header are prepended to bytes() there, so a large item is
    // copied once, into its list, on its way into a frame.
    static constexpr qsizetype Headroom = 32;
    // The text of a list shows at most this many items, nested ones
    // included, so that a log line never grows with what a peer sent: a
    // compressed frame of a few KiB inflates to millions of items.
    static constexpr qint64 MaxItemsShown = 1024;

    void appendBool(bool value);
    void appendInt8(qint8 value);
    void appendInt16(qint16 value);
    void appendUInt16(quint16 value);
    void appendInt32(qint32 value);
    void appendUInt32(quint32 value);
    void appendInt64(qint64 value);
    void appendDouble(double value);
    void appendInt8List(const QList<qint8> &value);
    void appendInt16List(const QList<qint16> &value);
    void appendInt64List(const QList<qint64> &value);
    void appendArgList(const ArgList &value);
    void appendByteArray(const QByteArray &value);
    void appendString(const QString &value);
    void appendStringList(const QStringList &value);
    void appendSize(const QSize &value);

    // Validates bytes and, on success, makes target share them. On failure
    // the target is left as it was.
    static bool fromByteArray(const QByteArray &bytes, ArgList *target);

    // Each getter returns false, leaving the output untouched, for an index
    // outside the list or an item of another type.
    bool getBool(qint64 index, bool *value) const;
    bool getInt8(qint64 index, qint8 *value) const;
    bool getInt16(qint64 index, qint16 *value) const;
    bool getUInt16(qint64 index, quint16 *value) const;
    bool getInt32(qint64 index, qint32 *value) const;
    bool getUInt32(qint64 index, quint32 *value) const;
    bool getInt64(qint64 index, qint64 *value) const;
    bool getDouble(qint64 index, double *value) const;
    bool getInt8List(qint64 index, QList<qint8> *value) const;
    bool getInt16List(qint64 index, QList<qint16> *value) const;
    bool getUInt16List(qint64 index, QList<quint16> *value) const;
    bool getInt64List(qint64 index, QList<qint64> *value) const;
    bool getArgList(qint64 index, ArgList *value) const;
    bool getByteArray(qint64 index, QByteArray *value) const;
    bool getString(qint64 index, QString *value) const;
    bool getStringList(qint64 index, QStringList *value) const;
    bool getSize(qint64 index, QSize *value) const;

    // The tag of an item, Invalid for an index outside the list.
    ArgType typeAt(qint64 index) const;
    qint64 size() const { return m_offsets.size(); }
    QByteArray bytes() const { return m_bytes; }
    bool removeAt(qint64 index);
    bool removeLast();

    // An item's kind and its size as the bytes hold it: the elements of a
    // list of numbers, the bytes of a text, a blob or a nested list, the
    // bytes of all texts of a list of texts; -1 for a fixed-size kind.
    struct ItemSize
    {
        ArgType kind;
        qint64 count;
    };
    // Every item's size, read without copying a value: a large item costs
    // no more than a small one.
    QList<ItemSize> itemSizes() const;

    QString toString() const;
    // The items [begin, end) as toString renders them, without the
    // enclosing "ArgList[" and "]", and without copying the list.
    QString itemsText(qint64 begin, qint64 end) const;

private:
    // Renders items while *budget lasts, nested ones included, taking one
    // for each; the items left over are counted instead.
    QString itemsText(qint64 begin, qint64 end, qint64 *budget) const;
    const char *payload(qint64 index, char tag) const;
    // Both take room for the whole item first.
    void beginItem(char tag, qsizetype payloadSize);
    // Appends the tag and room for the payload; returns where the payload goes.
    char *appendItem(char tag, qsizetype payloadSize);
    // Room for size more bytes at the end, with the headroom kept in front.
    void ensureRoom(qsizetype size);

    QList<qint64> m_offsets;
    QByteArray m_bytes;
};
