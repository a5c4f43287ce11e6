#pragma once

#include "LogCapture.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTest>

// Lets one data table cover several enumeration classes: a row names the
// class, the test looks up its probe. Every value goes through int, so rows
// can also hold numbers that are none of the class's values.
struct EnumClassProbe
{
    int (*fromInt)(int value); // null for a class without fromInt
    // name() of a value stored directly, in or outside the list.
    QString (*nameOfStored)(int value);
    QList<int> (*allValues)();

    template<typename Class>
    static EnumClassProbe of()
    {
        EnumClassProbe probe{
            nullptr,
            [](int value) { return Class(static_cast<typename Class::Value>(value)).name(); },
            nullptr,
        };
        if constexpr (requires { Class::fromInt(0); })
            probe.fromInt = [](int value) { return Class::fromInt(value).toInt(); };
        return probe;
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

// The enumeration classes a test covers, by the class name its rows use.
using EnumClassProbes = QHash<QString, EnumClassProbe>;

// Shared bodies of the enumeration-class tests. A test adds the columns and
// its rows in fromInt_data() / name_data() / allValues_data() and calls
// these from fromInt() / name() / allValues() with its probes.
namespace EnumClassTest {

inline const EnumClassProbe &probe(const EnumClassProbes &probes, const QString &className)
{
    const auto it = probes.constFind(className);
    if (it == probes.constEnd())
        qFatal("no probe for %s", qPrintable(className));
    return *it;
}

// Columns: className, input, expected (the number fromInt gives), log.
inline void addFromIntColumns()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QStringList>("log");
}

inline void fromInt(const EnumClassProbes &probes)
{
    QFETCH(QString, className);
    QFETCH(int, input);
    QFETCH(int, expected);
    QFETCH(QStringList, log);
    LogCapture capture;
    QCOMPARE(probe(probes, className).fromInt(input), expected);
    QCOMPARE(capture.lines(), log);
}

// Columns: className, stored (a number stored directly), expected name, log.
inline void addNameColumns()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("log");
}

inline void name(const EnumClassProbes &probes)
{
    QFETCH(QString, className);
    QFETCH(int, stored);
    QFETCH(QString, expected);
    QFETCH(QStringList, log);
    LogCapture capture;
    QCOMPARE(probe(probes, className).nameOfStored(stored), expected);
    QCOMPARE(capture.lines(), log);
}

// Columns: className, expected (every value in order).
inline void addAllValuesColumns()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QList<int>>("expected");
}

inline void allValues(const EnumClassProbes &probes)
{
    QFETCH(QString, className);
    QFETCH(QList<int>, expected);
    QCOMPARE(probe(probes, className).allValues(), expected);
}

} // namespace EnumClassTest
