/*
 * Turns an ArgList of alternating keys and values into a sorted map and back, with typed access in
 * between. The typed setters wrap a value in a one-item ArgList and hand it to set; the typed
 * getters look the key up with find and read item 0 through tryGet. Since the map is sorted, the
 * bytes written depend on its contents and not on the order of the set calls.
 */
#include "ArgMap.h"

bool ArgMap::fromByteArray(const QByteArray &bytes, ArgMap *target)
{
    ArgList pairs;
    if (!ArgList::fromByteArray(bytes, &pairs) || pairs.size() % 2 != 0)
        return false;
    // The pairs go into a local block that reaches the target only after the last one passed, so a
    // failure halfway leaves *target as it was.
    QSharedDataPointer<Block> block;
    // No pairs means no block: a null pointer is the empty map for find and toByteArray.
    if (pairs.size() > 0)
        block = new Block;
    for (qint64 i = 0; i < pairs.size(); i += 2) {
        qint16 key = 0;
        QByteArray valueBytes;
        ArgList value;
        if (!pairs.getInt16(i, &key) || !pairs.getByteArray(i + 1, &valueBytes)
            || !ArgList::fromByteArray(valueBytes, &value) || value.size() != 1)
            return false;
        // A key that comes twice in the bytes keeps its last value.
        block->values.insert_or_assign(key, value);
    }
    target->m_block = block;
    return true;
}

QByteArray ArgMap::toByteArray() const
{
    if (!m_block)
        return QByteArray();
    ArgList pairs;
    for (const auto &[key, value] : m_block->values) {
        pairs.appendInt16(key);
        pairs.appendByteArray(value.bytes());
    }
    return pairs.bytes();
}

void ArgMap::set(qint16 key, const ArgList &value)
{
    if (!m_block)
        m_block = new Block;
    m_block->values.insert_or_assign(key, value); // non-const access detaches
}

#define CORVAN_ARGMAP_SETTER(Name, Type)                   \
    void ArgMap::set##Name(qint16 key, Type value)         \
    {                                                      \
        ArgList list;                                      \
        list.append##Name(value);                          \
        set(key, list);                                    \
    }

CORVAN_ARGMAP_SETTER(Bool, bool)
CORVAN_ARGMAP_SETTER(Int8, qint8)
CORVAN_ARGMAP_SETTER(Int32, qint32)
CORVAN_ARGMAP_SETTER(Int64, qint64)
CORVAN_ARGMAP_SETTER(Int64List, const QList<qint64> &)
CORVAN_ARGMAP_SETTER(ByteArray, const QByteArray &)
CORVAN_ARGMAP_SETTER(String, const QString &)
CORVAN_ARGMAP_SETTER(StringList, const QStringList &)
#undef CORVAN_ARGMAP_SETTER

const ArgList *ArgMap::find(qint16 key) const
{
    if (!m_block)
        return nullptr;
    const auto &values = std::as_const(m_block)->values;
    const auto it = values.find(key);
    // The pointer leads into the shared block, so it must not be kept across a change of this map.
    return it == values.end() ? nullptr : &it->second;
}

// A missing key and a value of another type both end as false. The getter is chosen by the macro
// below, whose get form then returns the default.
template<typename T>
bool ArgMap::tryGet(qint16 key, bool (ArgList::*getter)(qint64, T *) const, T *value) const
{
    const ArgList *list = find(key);
    return list && (list->*getter)(0, value);
}

#define CORVAN_ARGMAP_GETTERS(Name, Type, Arg)                                 \
    bool ArgMap::tryGet##Name(qint16 key, Type *value) const                   \
    {                                                                          \
        return tryGet(key, &ArgList::get##Name, value);                        \
    }                                                                          \
    Type ArgMap::get##Name(qint16 key, Arg defaultValue) const                 \
    {                                                                          \
        Type value = defaultValue;                                             \
        return tryGet##Name(key, &value) ? value : defaultValue;               \
    }

CORVAN_ARGMAP_GETTERS(Bool, bool, bool)
CORVAN_ARGMAP_GETTERS(Int8, qint8, qint8)
CORVAN_ARGMAP_GETTERS(Int32, qint32, qint32)
CORVAN_ARGMAP_GETTERS(Int64, qint64, qint64)
CORVAN_ARGMAP_GETTERS(Int64List, QList<qint64>, const QList<qint64> &)
CORVAN_ARGMAP_GETTERS(ByteArray, QByteArray, const QByteArray &)
CORVAN_ARGMAP_GETTERS(String, QString, const QString &)
CORVAN_ARGMAP_GETTERS(StringList, QStringList, const QStringList &)
#undef CORVAN_ARGMAP_GETTERS
