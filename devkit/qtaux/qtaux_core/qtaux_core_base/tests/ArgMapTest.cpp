/*
 * Checks ArgMap through its encoded bytes and its typed getters. In the encoding a pair is an
 * Int16 key item followed by a ByteArray item, whose content is itself a one-item list holding the
 * value. The two helpers build such pairs with ArgList alone, so the expected bytes do not come
 * from the map under test. Maps are filled by setters or by fromByteArray, then read with getters
 * and encoded again for comparison.
 */
#include "ArgMap.h"
#include "HexBytes.h"

#include <QTest>

namespace {

// One pair: Int16 key, ByteArray holding a one-item list.
QByteArray pair(qint16 key, const ArgList &value)
{
    // The value goes in as encoded bytes, so its length stands before it: pair(9, int32Item(99))
    // gives 04 0900 18 05000000 06 63000000. The item count of value is not checked, which lets
    // the malformed rows pass in empty and two-item lists.
    ArgList list;
    list.appendInt16(key);
    list.appendByteArray(value.bytes());
    return list.bytes();
}

ArgList int32Item(qint32 value)
{
    ArgList list;
    list.appendInt32(value);
    return list;
}

} // namespace

class ArgMapTest : public QObject
{
    Q_OBJECT

private slots:
    void bytes()
    {
        ArgMap map;
        QVERIFY(map.toByteArray().isEmpty());
        map.setBool(3, true);
        // 04 0300 is the Int16 key 3, low byte first. 18 marks a ByteArray, 02000000 is its
        // length, and the content 01 01 is a Bool item holding true.
        QCOMPARE(map.toByteArray().toHex(' '), hex("04 0300 18 02000000 01 01").toHex(' '));
        // The keys are set in the order 3, -1, 1 but are encoded as -1, 1, 3. Since -1 is written
        // as FFFF, an unsigned sort would put it last.
        map.setInt32(-1, 9);
        map.setString(1, QStringLiteral("a"));
        QCOMPARE(map.toByteArray().toHex(' '), hex("04 FFFF 18 05000000 06 09000000 "
                                                    "04 0100 18 06000000 1A 01000000 61 "
                                                    "04 0300 18 02000000 01 01")
                                                   .toHex(' '));
    }

    void roundTripAllTypes()
    {
        ArgMap map;
        map.setBool(1, true);
        map.setInt8(2, -8);
        map.setInt32(3, -32);
        map.setInt64(4, Q_INT64_C(-6400000000));
        map.setInt64List(5, {1, 2});
        map.setByteArray(6, "raw");
        map.setString(7, QStringLiteral("text"));
        map.setStringList(8, {QStringLiteral("a"), QStringLiteral("b")});
        ArgMap read;
        QVERIFY(ArgMap::fromByteArray(map.toByteArray(), &read));
        QCOMPARE(read.getBool(1, false), true);
        QCOMPARE(read.getInt8(2, 0), qint8(-8));
        QCOMPARE(read.getInt32(3, 0), -32);
        QCOMPARE(read.getInt64(4, 0), Q_INT64_C(-6400000000));
        QCOMPARE(read.getInt64List(5, {}), (QList<qint64>{1, 2}));
        QCOMPARE(read.getByteArray(6, {}), QByteArray("raw"));
        QCOMPARE(read.getString(7, {}), QStringLiteral("text"));
        QCOMPARE(read.getStringList(8, {}), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        QCOMPARE(read.toByteArray(), map.toByteArray());
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Key 2 has no value item after it, so the items cannot be split into pairs.
        ArgList threeItems;
        threeItems.appendInt16(1);
        threeItems.appendByteArray(int32Item(1).bytes());
        threeItems.appendInt16(2);
        ArgList int32Key;
        int32Key.appendInt32(1);
        int32Key.appendByteArray(int32Item(1).bytes());
        ArgList notByteArray;
        notByteArray.appendInt16(1);
        notByteArray.appendInt32(1);
        ArgList twoValues = int32Item(1);
        twoValues.appendInt32(2);
        QTest::newRow("invalid list") << hex("04 01");
        QTest::newRow("three items") << threeItems.bytes();
        QTest::newRow("Int32 key") << int32Key.bytes();
        QTest::newRow("value not a ByteArray") << notByteArray.bytes();
        QTest::newRow("value list empty") << pair(1, ArgList());
        QTest::newRow("value list of two") << pair(1, twoValues);
        // The outer list is well formed, but the single content byte FF is not a valid type tag.
        QTest::newRow("value not a list") << (hex("04 0100 18 01000000 FF"));
        // The first pair is good, so this row fails if pairs are stored in the target before the
        // whole input has been checked.
        QTest::newRow("bad second pair") << (pair(1, int32Item(1)) + pair(2, ArgList()));
    }

    void malformed()
    {
        QFETCH(QByteArray, bytes);
        ArgMap map;
        // This earlier content must survive: a failed parse neither clears the map nor adds to it.
        map.setInt32(9, 99);
        QVERIFY(!ArgMap::fromByteArray(bytes, &map));
        QCOMPARE(map.getInt32(9, 0), 99);
        QCOMPARE(map.toByteArray(), pair(9, int32Item(99)));
    }

    void keyOrderAndDuplicates()
    {
        ArgMap map;
        QVERIFY(ArgMap::fromByteArray(pair(5, int32Item(50)) + pair(2, int32Item(20)), &map));
        QCOMPARE(map.toByteArray(), pair(2, int32Item(20)) + pair(5, int32Item(50)));

        // The map still holds keys 2 and 5 here. A successful parse replaces the old content, and
        // for a repeated key the later pair wins, so 4 reads as 2.
        QVERIFY(ArgMap::fromByteArray(pair(4, int32Item(1)) + pair(4, int32Item(2)), &map));
        QCOMPARE(map.getInt32(4, 0), 2);
        QCOMPARE(map.toByteArray(), pair(4, int32Item(2)));

        // Empty input is a valid map without pairs, so it succeeds and clears the target.
        QVERIFY(ArgMap::fromByteArray(QByteArray(), &map));
        QVERIFY(map.toByteArray().isEmpty());
        QCOMPARE(map.getInt32(4, -1), -1);
    }

    void unknownValueTypesCarriedThrough()
    {
        // The map has to keep the encoded value even when the getter used does not match it:
        // getInt64 falls back to 7, yet encoding returns the same bytes.
        ArgList doubleItem;
        doubleItem.appendDouble(2.5);
        const QByteArray bytes = pair(1, doubleItem);
        ArgMap map;
        QVERIFY(ArgMap::fromByteArray(bytes, &map));
        QCOMPARE(map.getInt64(1, 7), 7);
        QCOMPARE(map.toByteArray(), bytes);
    }

    void mistypedReadGivesDefault()
    {
        ArgMap map;
        // The stored 5 would fit into a qint32, but types must match exactly and are not
        // converted. A failed tryGet leaves its output at the old value.
        map.setInt64(1, 5);
        qint32 value = 3;
        QVERIFY(!map.tryGetInt32(1, &value));
        QCOMPARE(value, 3);
        QCOMPARE(map.getInt32(1, -4), -4);
        QVERIFY(!map.tryGetInt32(2, &value));
        qint64 wide = 0;
        QVERIFY(map.tryGetInt64(1, &wide));
        QCOMPARE(wide, 5);
    }

    void copiesAreIndependent()
    {
        ArgMap original;
        original.setInt32(1, 1);
        ArgMap copy = original;
        original.setInt32(1, 2);
        original.setInt32(2, 2);
        QCOMPARE(copy.getInt32(1, 0), 1);
        QCOMPARE(copy.getInt32(2, 0), 0);
        copy.setString(3, QStringLiteral("c"));
        QCOMPARE(original.getString(3, QStringLiteral("none")), QStringLiteral("none"));

        // Copying a map before anything is stored is a case of its own: the two must not end up
        // sharing content that the first write creates.
        ArgMap emptyCopy;
        ArgMap source = emptyCopy;
        source.setBool(1, true);
        QVERIFY(emptyCopy.toByteArray().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ArgMapTest)
#include "ArgMapTest.moc"
