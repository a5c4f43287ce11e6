/*
 * Checks how ArgType turns an int into a type and a type into its name. Values 0 to 35 map to
 * themselves, and the other inputs tried here become Invalid with value 0.
 */
#include "ArgType.h"

#include <QTest>

class ArgTypeTest : public QObject
{
    Q_OBJECT

private slots:
    // The names are what the list's debug text prints in front of each item.
    void fromIntAndName_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        const char *const names[] = {
            "Invalid", "Bool", "Int8", "UInt8", "Int16", "UInt16", "Int32", "UInt32", "Int64",
            "UInt64", "Float", "Double", "Int8List", "UInt8List", "Int16List", "UInt16List",
            "Int32List", "UInt32List", "Int64List", "UInt64List", "FloatList", "DoubleList",
            "ArgList", "BitArray", "ByteArray", "ByteArrayList", "String", "StringList", "Point",
            "PointF", "Size", "SizeF", "Line", "LineF", "Rect", "RectF",
        };
        // The bound is the last index of names, so a new type needs both a new name and a higher
        // bound. The row above the list would then move up too.
        for (int value = 0; value <= 35; ++value)
            QTest::addRow("%d", value) << value << value << QString::fromLatin1(names[value]);
        QTest::newRow("above the list") << 36 << 0 << "Invalid";
        QTest::newRow("largest signed byte") << 127 << 0 << "Invalid";
        // 0xE2 is 226 as an int, though the same byte is -30 when read as signed.
        QTest::newRow("tag byte read unsigned") << 0xE2 << 0 << "Invalid";
        QTest::newRow("minus one") << -1 << 0 << "Invalid";
        // 262 cut down to one byte would be 6, a valid Int32, so the range check must come before
        // any narrowing.
        QTest::newRow("wraps to a valid byte") << 256 + 6 << 0 << "Invalid";
        QTest::newRow("smallest signed byte") << -128 << 0 << "Invalid";
    }

    void fromIntAndName()
    {
        QFETCH(int, input);
        QFETCH(int, value);
        QFETCH(QString, name);
        const ArgType type = ArgType::fromInt(input);
        QCOMPARE(int(type.value()), value);
        QCOMPARE(type.name(), name);
    }
};

QTEST_GUILESS_MAIN(ArgTypeTest)
#include "ArgTypeTest.moc"
