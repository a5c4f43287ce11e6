#pragma once

#include <QList>
#include <QtGlobal>

#include <cstddef>

// The value list of an enumeration class. Each class keeps one constexpr
// array of Entry rows, ascending by number, in its .cpp; that array alone
// decides which integers fromInt accepts, what name() returns and what
// allValues lists. The class itself logs, so a log line names the class.
class EnumNames
{
public:
    template<typename Value>
    struct Entry
    {
        Value value;
        const char *name;
    };

    // For a static_assert next to the array: allValues relies on the order.
    template<typename Value, std::size_t N>
    static constexpr bool isAscending(const Entry<Value> (&entries)[N])
    {
        for (std::size_t i = 1; i < N; ++i) {
            if (!(entries[i - 1].value < entries[i].value))
                return false;
        }
        return true;
    }

    // The row whose value is the given number, nullptr when there is none.
    // The number is compared at full width: 258 never matches a byte value 2.
    template<typename Value, std::size_t N>
    static constexpr const Entry<Value> *find(const Entry<Value> (&entries)[N], qint64 number)
    {
        for (const Entry<Value> &entry : entries) {
            if (static_cast<qint64>(entry.value) == number)
                return &entry;
        }
        return nullptr;
    }

    // Every value of the array as the enumeration class, in array order.
    template<typename Class, typename Value, std::size_t N>
    static QList<Class> values(const Entry<Value> (&entries)[N])
    {
        QList<Class> result;
        result.reserve(N);
        for (const Entry<Value> &entry : entries)
            result.append(Class(entry.value));
        return result;
    }
};
