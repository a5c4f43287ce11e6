/*
 * Writes typed values into one byte buffer, reads them back by index and renders them as text for
 * logs. The appenders reserve room for a whole item, note its offset and write tag and payload,
 * while fromByteArray accepts foreign bytes only after validate has walked them and collected the
 * same offsets. The getters find an item through payload and rely on that earlier check, so they
 * do not test lengths again. m_offsets and m_bytes therefore have to change together: each offset
 * is the position of a tag, in ascending order.
 */
#include "ArgList.h"

#include "ArgItemSizes.h"
#include "ArgType.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Appends to the end of the buffer. Room should have been taken by beginItem, since growth by
// QByteArray itself would not keep the headroom.
template<typename T>
void put(QByteArray &bytes, T value)
{
    const T le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&le), sizeof(T));
}

// Writes into room that appendItem has already made; the target needs no alignment, which matters
// because a payload starts one byte behind its tag.
template<typename T>
void put(char *data, T value)
{
    qToLittleEndian(value, data);
}

template<typename T>
T get(const char *data)
{
    return qFromLittleEndian<T>(data);
}

// The bits are read as an integer first, so that the byte order is settled before they are taken
// as a floating point number.
double readDouble(const char *data)
{
    return std::bit_cast<double>(get<quint64>(data));
}

double readFloat(const char *data)
{
    return std::bit_cast<float>(get<quint32>(data));
}

// Walks [data, data + length) once. Lengths and counts are checked against
// the bytes left before they are used, so no input reads past the end or
// loops; negative lengths are refused (a negative StringList count is empty).
// Nested lists already checked as part of their parent are only stepped over.
bool validate(const char *data, qint64 length, int depth, QList<qint64> *offsets, bool isNestedChecked = false)
{
    // The outermost list has depth 0, so 64 levels inside it pass and a 65th is refused. This also
    // bounds the recursion below.
    if (depth > ArgList::MaxNestingDepth)
        return false;
    qint64 p = 0;
    // Checks only that the four bytes of the length itself are there; the value read is for the
    // caller to check before moving p by it.
    auto readLength = [&](qint32 *out) {
        if (length - p < 4)
            return false;
        *out = get<qint32>(data + p);
        p += 4;
        return true;
    };
    while (p < length) {
        // Noted before the item is checked, so after a failure the list holds offsets of a refused
        // buffer and must be dropped.
        if (offsets)
            offsets->append(p);
        const ArgType::Value type = ArgType::fromInt(static_cast<qint8>(data[p])).value();
        ++p;
        if (const qint64 size = ArgItemSizes::fixedPayloadSize(type); size > 0) {
            if (size > length - p)
                return false;
            p += size;
        } else if (const qint64 elementSize = ArgItemSizes::elementSize(type); elementSize > 0) {
            qint32 count = 0;
            // elementSize is 64 bits wide, so the product cannot overflow. With 10 bytes left, an
            // Int16List of 5 elements passes and one of 6, needing 12, is refused.
            if (!readLength(&count) || count < 0 || count * elementSize > length - p)
                return false;
            p += count * elementSize;
        } else if (type == ArgType::ArgList) {
            qint32 nestedLength = 0;
            if (!readLength(&nestedLength) || nestedLength < 0 || nestedLength > length - p)
                return false;
            // No offsets are collected for the inner list: they would count from its own start,
            // and getArgList gathers them when the list is read out.
            if (!isNestedChecked && !validate(data + p, nestedLength, depth + 1, nullptr))
                return false;
            p += nestedLength;
        } else if (type == ArgType::StringList) {
            qint32 count = 0;
            if (!readLength(&count))
                return false;
            // Each round uses up at least the four bytes of a length, so a huge count with 12
            // bytes left fails in the fourth round at the latest.
            for (qint32 i = 0; i < count; ++i) {
                qint32 stringLength = 0;
                if (!readLength(&stringLength) || stringLength < 0 || stringLength > length - p)
                    return false;
                p += stringLength;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Calls elementText for at most seven elements however large count is. Eight elements 0 to 7 give
// "0, 1, 2 .. 5, 6, 7"; seven are written out, as leaving out a single one would gain nothing.
template<typename ElementText>
QString abridgedElements(qint64 count, ElementText elementText)
{
    QStringList parts;
    if (count <= 7) {
        for (qint64 i = 0; i < count; ++i)
            parts.append(elementText(i));
        return parts.join(QStringLiteral(", "));
    }
    for (qint64 i = 0; i < 3; ++i)
        parts.append(elementText(i));
    QStringList tail;
    for (qint64 i = count - 3; i < count; ++i)
        tail.append(elementText(i));
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" .. ") + tail.join(QStringLiteral(", "));
}

// A string's text for a log line: a long one shows its start and length,
// so a line never grows with what a peer sent.
QString abridgedString(const char *utf8, qint32 size)
{
    constexpr qint32 shownBytes = 256;
    // The cut is made by bytes and may fall inside a multi-byte character, whose remains then
    // decode to a replacement character.
    if (size <= shownBytes)
        return QString::fromUtf8(utf8, size);
    return QString::fromUtf8(utf8, shownBytes) + QStringLiteral("...(%1 bytes)").arg(size);
}

// Expects data just behind the tag, or at an element of a numeric list. Kinds that are not a
// single number give an empty text. Floating point values keep six significant digits, so the text
// is for reading and not for parsing back.
QString scalarText(ArgType::Value type, const char *data)
{
    switch (type) {
    case ArgType::Bool:
        return data[0] != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case ArgType::Int8:
        return QString::number(static_cast<qint8>(data[0]));
    case ArgType::UInt8:
        return QString::number(static_cast<quint8>(data[0]));
    case ArgType::Int16:
        return QString::number(get<qint16>(data));
    case ArgType::UInt16:
        return QString::number(get<quint16>(data));
    case ArgType::Int32:
        return QString::number(get<qint32>(data));
    case ArgType::UInt32:
        return QString::number(get<quint32>(data));
    case ArgType::Int64:
        return QString::number(get<qint64>(data));
    case ArgType::UInt64:
        return QString::number(get<quint64>(data));
    case ArgType::Float:
        return QString::number(readFloat(data), 'g', 6);
    case ArgType::Double:
        return QString::number(readDouble(data), 'g', 6);
    default:
        return QString();
    }
}

// The scalar type of a numeric list's elements.
ArgType::Value elementType(ArgType::Value listType)
{
    // Works only while the list kinds follow Int8List in the same order as the scalar kinds follow
    // Int8; a kind inserted into one row needs its partner at the same place in the other.
    return static_cast<ArgType::Value>(listType - ArgType::Int8List + ArgType::Int8);
}

} // namespace

void ArgList::ensureRoom(qsizetype size)
{
    // For the first Bool of an empty list needed is 2, and the 64 wins below: 32 + 64 + 1 = 97
    // bytes. A list of 100 bytes taking 10 more gets 32 + 200 + 1, and this doubling keeps many
    // small appends from copying the list each time.
    const qsizetype needed = m_bytes.size() + size;
    // capacity() counts the headroom too, and a shared buffer is copied on
    // the next write.
    if (m_bytes.isDetached() && needed + Headroom <= m_bytes.capacity())
        return;
    // Dropping bytes from the front only moves the start, which leaves them
    // free for a later prepend; QByteArray's own growth would not keep them.
    QByteArray grown(Headroom + std::max<qsizetype>({64, needed, 2 * m_bytes.size()}) + 1, Qt::Uninitialized);
    // The front has to be removed while the bytes are still counted as content; truncating first
    // would leave nothing to remove. Truncating then empties the array but keeps its buffer, and
    // the old items are copied in behind the headroom.
    grown.remove(0, Headroom);
    grown.truncate(0);
    grown.append(QByteArrayView(m_bytes));
    m_bytes = std::move(grown);
}

// Writes only the tag; the caller appends the payload. payloadSize must cover all of it, count
// fields included, or a later append may outgrow the room taken here.
void ArgList::beginItem(char tag, qsizetype payloadSize)
{
    ensureRoom(1 + payloadSize);
    // The size before the tag is appended is the position the tag will get.
    m_offsets.append(m_bytes.size());
    m_bytes.append(tag);
}

// The payload bytes are left uninitialised, so the caller has to write all payloadSize of them.
// The pointer holds only until m_bytes changes again.
char *ArgList::appendItem(char tag, qsizetype payloadSize)
{
    ensureRoom(1 + payloadSize);
    const qsizetype at = m_bytes.size();
    m_offsets.append(at);
    m_bytes.resize(at + 1 + payloadSize);
    char *item = m_bytes.data() + at;
    *item = tag;
    return item + 1;
}

void ArgList::appendBool(bool value)
{
    *appendItem(ArgType::Bool, 1) = value ? 1 : 0;
}

void ArgList::appendInt8(qint8 value)
{
    *appendItem(ArgType::Int8, 1) = static_cast<char>(value);
}

void ArgList::appendInt16(qint16 value)
{
    // The size written here has to agree with ArgItemSizes::fixedPayloadSize, by which validate
    // steps over the item.
    put(appendItem(ArgType::Int16, sizeof(value)), value);
}

void ArgList::appendUInt16(quint16 value)
{
    put(appendItem(ArgType::UInt16, sizeof(value)), value);
}

void ArgList::appendInt32(qint32 value)
{
    put(appendItem(ArgType::Int32, sizeof(value)), value);
}

void ArgList::appendUInt32(quint32 value)
{
    put(appendItem(ArgType::UInt32, sizeof(value)), value);
}

void ArgList::appendInt64(qint64 value)
{
    put(appendItem(ArgType::Int64, sizeof(value)), value);
}

void ArgList::appendDouble(double value)
{
    // Stored as its 64-bit pattern, which readDouble turns back without loss.
    put(appendItem(ArgType::Double, 8), std::bit_cast<quint64>(value));
}

void ArgList::appendInt8List(const QList<qint8> &value)
{
    beginItem(ArgType::Int8List, 4 + value.size());
    put(m_bytes, static_cast<qint32>(value.size()));
    m_bytes.append(reinterpret_cast<const char *>(value.constData()), value.size());
}

void ArgList::appendInt16List(const QList<qint16> &value)
{
    // Four bytes of count and two for each element: three elements make a payload of 10 bytes.
    beginItem(ArgType::Int16List, 4 + 2 * value.size());
    put(m_bytes, static_cast<qint32>(value.size()));
    for (qint16 element : value)
        put(m_bytes, element);
}

void ArgList::appendInt64List(const QList<qint64> &value)
{
    // Filled through the pointer, which spares an append call for each element. Two elements take
    // 4 + 16 bytes.
    char *data = appendItem(ArgType::Int64List, 4 + value.size() * 8);
    put(data, static_cast<qint32>(value.size()));
    data += 4;
    for (qint64 element : value) {
        put(data, element);
        data += 8;
    }
}

// Embeds the other list's bytes behind their length. Its offsets are not written, as they can be
// found again from the bytes.
void ArgList::appendArgList(const ArgList &value)
{
    beginItem(ArgType::ArgList, 4 + value.m_bytes.size());
    put(m_bytes, static_cast<qint32>(value.m_bytes.size()));
    m_bytes.append(value.m_bytes);
}

void ArgList::appendByteArray(const QByteArray &value)
{
    char *data = appendItem(ArgType::ByteArray, 4 + value.size());
    put(data, static_cast<qint32>(value.size()));
    if (!value.isEmpty())
        std::memcpy(data + 4, value.constData(), size_t(value.size()));
}

void ArgList::appendString(const QString &value)
{
    // Converted first because the length field counts UTF-8 bytes, which can exceed the string's
    // own size: "é" is one unit but two bytes.
    const QByteArray utf8 = value.toUtf8();
    beginItem(ArgType::String, 4 + utf8.size());
    put(m_bytes, static_cast<qint32>(utf8.size()));
    m_bytes.append(utf8);
}

void ArgList::appendStringList(const QStringList &value)
{
    // The texts are converted before the item begins, since its full size must be known by then.
    // "a" and "bc" give 4 + (4 + 1) + (4 + 2) = 15 bytes.
    QList<QByteArray> utf8s;
    qsizetype payloadSize = 4;
    for (const QString &string : value) {
        utf8s.append(string.toUtf8());
        payloadSize += 4 + utf8s.constLast().size();
    }
    beginItem(ArgType::StringList, payloadSize);
    put(m_bytes, static_cast<qint32>(value.size()));
    for (const QByteArray &utf8 : std::as_const(utf8s)) {
        put(m_bytes, static_cast<qint32>(utf8.size()));
        m_bytes.append(utf8);
    }
}

void ArgList::appendSize(const QSize &value)
{
    // Width goes before height; getSize and itemsText read them in this order.
    beginItem(ArgType::Size, 8);
    put(m_bytes, static_cast<qint32>(value.width()));
    put(m_bytes, static_cast<qint32>(value.height()));
}

bool ArgList::fromByteArray(const QByteArray &bytes, ArgList *target)
{
    // Collected in a local list, so a refused buffer leaves nothing behind in the target.
    QList<qint64> offsets;
    if (!validate(bytes.constData(), bytes.size(), 0, &offsets))
        return false;
    target->m_offsets = std::move(offsets);
    target->m_bytes = bytes;
    return true;
}

ArgType ArgList::typeAt(qint64 index) const
{
    if (index < 0 || index >= m_offsets.size())
        return ArgType::Invalid;
    return ArgType::fromInt(static_cast<qint8>(m_bytes.at(m_offsets.at(index))));
}

// The common gate of the getters: gives the byte behind the tag, or null for an index outside the
// list or another tag. The tag must match exactly, so an Int16 item is not widened for getInt32.
const char *ArgList::payload(qint64 index, char tag) const
{
    if (index < 0 || index >= m_offsets.size())
        return nullptr;
    const char *item = m_bytes.constData() + m_offsets.at(index);
    return *item == tag ? item + 1 : nullptr;
}

bool ArgList::getBool(qint64 index, bool *value) const
{
    const char *data = payload(index, ArgType::Bool);
    if (!data)
        return false;
    *value = *data != 0;
    return true;
}

bool ArgList::getInt8(qint64 index, qint8 *value) const
{
    const char *data = payload(index, ArgType::Int8);
    if (!data)
        return false;
    *value = static_cast<qint8>(*data);
    return true;
}

// Name serves both as the getter's suffix and as the tag's name, so the two cannot drift apart.
// Bool and Int8 need no byte order and Double goes through its bits, so those have their own
// getters.
#define CORVAN_ARGLIST_SCALAR_GETTER(Name, Type)                  \
    bool ArgList::get##Name(qint64 index, Type *value) const      \
    {                                                             \
        const char *data = payload(index, ArgType::Name);         \
        if (!data)                                                \
            return false;                                         \
        *value = get<Type>(data);                                 \
        return true;                                              \
    }

CORVAN_ARGLIST_SCALAR_GETTER(Int16, qint16)
CORVAN_ARGLIST_SCALAR_GETTER(UInt16, quint16)
CORVAN_ARGLIST_SCALAR_GETTER(Int32, qint32)
CORVAN_ARGLIST_SCALAR_GETTER(UInt32, quint32)
CORVAN_ARGLIST_SCALAR_GETTER(Int64, qint64)
#undef CORVAN_ARGLIST_SCALAR_GETTER

bool ArgList::getDouble(qint64 index, double *value) const
{
    const char *data = payload(index, ArgType::Double);
    if (!data)
        return false;
    *value = readDouble(data);
    return true;
}

namespace {

// data points at the count, not at the first element. Element 2 of a qint16 list lies at 4 + 2 * 2
// = 8. Pointer and size are fetched once, before the loop.
template<typename T>
void readNumericList(const char *data, QList<T> *value)
{
    const qint32 count = get<qint32>(data);
    value->resize(count);
    T *out = value->data();
    for (qint32 i = 0; i < count; ++i)
        out[i] = get<T>(data + 4 + qint64(i) * sizeof(T));
}

} // namespace

bool ArgList::getInt8List(qint64 index, QList<qint8> *value) const
{
    const char *data = payload(index, ArgType::Int8List);
    if (!data)
        return false;
    const qint32 count = get<qint32>(data);
    value->resize(count);
    if (count > 0) // an empty list has no buffer to copy into
        std::memcpy(value->data(), data + 4, count);
    return true;
}

bool ArgList::getInt16List(qint64 index, QList<qint16> *value) const
{
    const char *data = payload(index, ArgType::Int16List);
    if (!data)
        return false;
    readNumericList(data, value);
    return true;
}

bool ArgList::getUInt16List(qint64 index, QList<quint16> *value) const
{
    const char *data = payload(index, ArgType::UInt16List);
    if (!data)
        return false;
    readNumericList(data, value);
    return true;
}

bool ArgList::getInt64List(qint64 index, QList<qint64> *value) const
{
    const char *data = payload(index, ArgType::Int64List);
    if (!data)
        return false;
    readNumericList(data, value);
    return true;
}

bool ArgList::getArgList(qint64 index, ArgList *value) const
{
    const char *data = payload(index, ArgType::ArgList);
    if (!data)
        return false;
    // The nested bytes are copied, so the result does not depend on this list's buffer. Going
    // through fromByteArray walks them again, which is what gives the new list its offsets.
    return fromByteArray(QByteArray(data + 4, get<qint32>(data)), value);
}

bool ArgList::getByteArray(qint64 index, QByteArray *value) const
{
    const char *data = payload(index, ArgType::ByteArray);
    if (!data)
        return false;
    *value = QByteArray(data + 4, get<qint32>(data));
    return true;
}

bool ArgList::getString(qint64 index, QString *value) const
{
    const char *data = payload(index, ArgType::String);
    if (!data)
        return false;
    *value = QString::fromUtf8(data + 4, get<qint32>(data));
    return true;
}

bool ArgList::getStringList(qint64 index, QStringList *value) const
{
    const char *data = payload(index, ArgType::StringList);
    if (!data)
        return false;
    // Cleared only after the tag has matched, so that a failed call leaves the output alone. A
    // negative count then gives an empty list.
    value->clear();
    const qint32 count = get<qint32>(data);
    const char *p = data + 4;
    for (qint32 i = 0; i < count; ++i) {
        const qint32 length = get<qint32>(p);
        value->append(QString::fromUtf8(p + 4, length));
        p += 4 + qint64(length);
    }
    return true;
}

bool ArgList::getSize(qint64 index, QSize *value) const
{
    const char *data = payload(index, ArgType::Size);
    if (!data)
        return false;
    *value = QSize(get<qint32>(data), get<qint32>(data + 4));
    return true;
}

// Reads tags and length fields only, so the cost follows the number of items and of texts in a
// StringList, not their sizes.
QList<ArgList::ItemSize> ArgList::itemSizes() const
{
    QList<ItemSize> sizes;
    sizes.reserve(m_offsets.size());
    for (const qint64 offset : m_offsets) {
        const char *item = m_bytes.constData() + offset;
        const ArgType kind = ArgType::fromInt(static_cast<qint8>(*item));
        const char *data = item + 1;
        if (ArgItemSizes::fixedPayloadSize(kind.value()) > 0) {
            sizes.append({kind, -1});
        } else if (kind == ArgType::StringList) {
            // Validated: each length lies within the bytes.
            qint64 bytesOfTexts = 0;
            const char *p = data + 4;
            // Hops from length to length without decoding: "a" and "bc" add up to 3, with the
            // length fields not counted.
            for (qint32 i = 0; i < get<qint32>(data); ++i) {
                const qint32 length = get<qint32>(p);
                bytesOfTexts += length;
                p += 4 + qint64(length);
            }
            sizes.append({kind, bytesOfTexts});
        } else {
            // For the remaining kinds the first four payload bytes are already the number wanted:
            // elements for numeric lists, bytes for texts, blobs and nested lists.
            sizes.append({kind, get<qint32>(data)});
        }
    }
    return sizes;
}

bool ArgList::removeAt(qint64 index)
{
    if (index < 0 || index >= m_offsets.size())
        return false;
    const qint64 begin = m_offsets.at(index);
    // An item ends where the next one starts, and the last one at the end of the bytes. With a
    // Bool at 0, an Int16 at 2 and another item at 5, removing index 1 cuts bytes 2 to 4.
    const qint64 end = index + 1 < m_offsets.size() ? m_offsets.at(index + 1) : m_bytes.size();
    const qint64 span = end - begin;
    m_bytes.remove(begin, span);
    m_offsets.removeAt(index);
    // The follower has moved into the removed item's index, so the shift starts there; in that
    // example its offset 5 becomes 2.
    for (qint64 i = index; i < m_offsets.size(); ++i)
        m_offsets[i] -= span;
    return true;
}

bool ArgList::removeLast()
{
    // On an empty list this passes -1, which removeAt refuses.
    return removeAt(m_offsets.size() - 1);
}

QString ArgList::toString() const
{
    return QStringLiteral("ArgList[") + itemsText(0, size()) + QLatin1Char(']');
}

QString ArgList::itemsText(qint64 begin, qint64 end) const
{
    // One budget serves the whole call and is handed down by pointer, so nested lists draw on it
    // together instead of each getting their own.
    qint64 budget = MaxItemsShown;
    return itemsText(begin, end, &budget);
}

QString ArgList::itemsText(qint64 begin, qint64 end, qint64 *budget) const
{
    // Clamping begin first and end against it makes a reversed range empty: with 5 items, [3, 1)
    // becomes [3, 3).
    begin = qBound<qint64>(0, begin, size());
    end = qBound(begin, end, size());
    QStringList items;
    // One more than the budget, for the entry that counts the items left over.
    items.reserve(qMin(end - begin, *budget + 1));
    for (qint64 index = begin; index < end; ++index) {
        // Of 1500 plain items 1024 are shown, followed by "...(476 more)". The count covers this
        // level only.
        if (*budget <= 0) {
            items.append(QStringLiteral("...(%1 more)").arg(end - index));
            break;
        }
        // Taken before the item is rendered, so a nested list pays for itself as well: one holding
        // two Bools uses three.
        --*budget;
        const char *item = m_bytes.constData() + m_offsets.at(index);
        const ArgType type = ArgType::fromInt(static_cast<qint8>(*item));
        const char *data = item + 1;
        const ArgType::Value value = type.value();
        // Point, Size and Rect have a fixed size too, but consist of several numbers that
        // scalarText does not render; they have branches of their own below.
        if (ArgItemSizes::fixedPayloadSize(value) > 0 && value != ArgType::Point && value != ArgType::Size
            && value != ArgType::Rect) {
            items.append(type.name() + QLatin1Char(':') + scalarText(value, data));
        } else if (value >= ArgType::Int8List && value <= ArgType::DoubleList) {
            // The elements cost no budget, because abridgedElements already limits how many of
            // them are shown.
            const qint32 count = get<qint32>(data);
            const ArgType::Value element = elementType(value);
            const qint64 size = ArgItemSizes::fixedPayloadSize(element);
            items.append(ArgType(element).name() + QStringLiteral("List(") + QString::number(count)
                         + QStringLiteral(")[")
                         + abridgedElements(count, [&](qint64 i) { return scalarText(element, data + 4 + i * size); })
                         + QLatin1Char(']'));
        } else if (value == ArgType::ByteArray) {
            const qint32 count = get<qint32>(data);
            // Bytes show as signed numbers, so 0xFF appears as -1.
            items.append(QStringLiteral("ByteArray(") + QString::number(count) + QStringLiteral(")[")
                         + abridgedElements(count, [&](qint64 i) { return QString::number(qint8(data[4 + i])); })
                         + QLatin1Char(']'));
        } else if (value == ArgType::ArgList) {
            // Read in place and not checked again: each level would walk all
            // the levels under it once more.
            ArgList nested;
            // The raw data is borrowed from m_bytes without a copy, so nested must not outlive
            // this branch or a change to the list.
            nested.m_bytes = QByteArray::fromRawData(data + 4, get<qint32>(data));
            // Run only to collect the offsets of the nested list's own items; with the last
            // argument true, lists further down are stepped over.
            validate(nested.m_bytes.constData(), nested.m_bytes.size(), 0, &nested.m_offsets, true);
            items.append(QStringLiteral("ArgList[") + nested.itemsText(0, nested.size(), budget) + QLatin1Char(']'));
        } else if (value == ArgType::String) {
            items.append(QStringLiteral("String[") + abridgedString(data + 4, get<qint32>(data)) + QLatin1Char(']'));
        } else if (value == ArgType::StringList) {
            QStringList strings;
            getStringList(index, &strings);
            const qint64 count = strings.size();
            items.append(QStringLiteral("StringList[") + abridgedElements(count, [&](qint64 i) {
                             // Encoded again because abridgedString measures and cuts in UTF-8
                             // bytes.
                             const QByteArray utf8 = strings.at(i).toUtf8();
                             return abridgedString(utf8.constData(), qint32(utf8.size()));
                         }) + QLatin1Char(']'));
        } else if (value == ArgType::Point || value == ArgType::Size) {
            items.append(type.name() + QLatin1Char('[') + QString::number(get<qint32>(data)) + QStringLiteral(", ")
                         + QString::number(get<qint32>(data + 4)) + QLatin1Char(']'));
        } else if (value == ArgType::Rect) {
            items.append(QStringLiteral("Rect[%1, %2, %3x%4]")
                             .arg(get<qint32>(data))
                             .arg(get<qint32>(data + 4))
                             .arg(get<qint32>(data + 8))
                             .arg(get<qint32>(data + 12)));
        }
    }
    return items.join(QStringLiteral(", "));
}
