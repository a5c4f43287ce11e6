#pragma once

#include <QList>
#include <QString>

// Lets one data table cover several enumeration classes: a row names the
// class, the test looks up its probe. Every value goes through int, so rows
// can also hold numbers that are none of the class's values.
struct EnumClassProbe
{
    int (*fromInt)(int value);
    // name() of a value stored directly, in or outside the list.
    QString (*nameOfStored)(int value);
    QList<int> (*allValues)();

    template<typename Class>
    static EnumClassProbe of()
    {
        return {
            [](int value) { return Class::fromInt(value).toInt(); },
            [](int value) { return Class(static_cast<typename Class::Value>(value)).name(); },
            nullptr,
        };
    }

    template<typename Class>
    static EnumClassProbe withAllValues()
    {
        EnumClassProbe probe = of<Class>();
        probe.allValues = [] {
            QList<int> result;
            for (const Class &value : Class::allValues())
                result.append(value.toInt());
            return result;
        };
        return probe;
    }
};
