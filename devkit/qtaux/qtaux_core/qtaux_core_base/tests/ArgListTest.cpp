/*
 * Tests ArgList's byte format, validation, getters, removal and debug text, mostly against bytes
 * written by hand. A function ending in _data fills a table, and Qt Test runs the function of the
 * same name without that ending once for each row. The rows pin down the format: a one-byte tag,
 * then little-endian values, with a 32-bit count or length before lists, texts, blobs and nested
 * lists. Lists built by appending are also compared with lists parsed from bytes, since both must
 * end up with the same items.
 */
#include "ArgList.h"
#include "HexBytes.h"

#include <QTest>

#include <functional>

using Writer = std::function<void(ArgList &)>;
// Qt Test keeps column values by their meta type, so the std::function type has to be declared
// before it can be a column.
Q_DECLARE_METATYPE(Writer)

namespace {

// For fixtures that have to be valid. qFatal stops the whole program, so a mistyped fixture does
// not go on as an empty list.
ArgList parsed(const QByteArray &bytes)
{
    ArgList list;
    if (!ArgList::fromByteArray(bytes, &list))
        qFatal("fixture bytes are not a valid list");
    return list;
}

// Lists nested `depth` levels deep around an empty innermost list.
QByteArray nestedLists(int depth)
{
    QByteArray bytes;
    // Each level takes 5 bytes, a tag and a 32-bit length.
    bytes.reserve(depth * 5);
    for (int level = 0; level < depth; ++level) {
        // A level's length covers all the levels inside it: a depth of 3 gives the lengths 10, 5
        // and 0.
        const qint32 length = 5 * (depth - 1 - level);
        // 0x16 is 22, the ArgList tag.
        bytes.append('\x16');
        bytes.append(reinterpret_cast<const char *>(&length), 4);
    }
    return bytes;
}

} // namespace

class ArgListTest : public QObject
{
    Q_OBJECT

private slots:
    void writerBytes_data()
    {
        QTest::addColumn<Writer>("write");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The Writer parameter turns each lambda into the column's exact type; streaming the
        // lambda itself would not match the column.
        auto row = [](const char *name, Writer write, const char *bytes, const char *text) {
            QTest::newRow(name) << write << hex(bytes) << QString::fromUtf8(text);
        };
        row("Int32", [](ArgList &l) { l.appendInt32(5); }, "06 05000000", "ArgList[Int32:5]");
        row("Int32 negative", [](ArgList &l) { l.appendInt32(-2); }, "06 FEFFFFFF", "ArgList[Int32:-2]");
        row("Bool true", [](ArgList &l) { l.appendBool(true); }, "01 01", "ArgList[Bool:true]");
        row("Bool false", [](ArgList &l) { l.appendBool(false); }, "01 00", "ArgList[Bool:false]");
        row("Int8", [](ArgList &l) { l.appendInt8(-1); }, "02 FF", "ArgList[Int8:-1]");
        row("Int16", [](ArgList &l) { l.appendInt16(-2); }, "04 FEFF", "ArgList[Int16:-2]");
        // The low byte comes first: 0xABCD is stored as CD AB and printed as 43981, not as a
        // negative number.
        row("UInt16", [](ArgList &l) { l.appendUInt16(0xABCD); }, "05 CDAB", "ArgList[UInt16:43981]");
        row("UInt32", [](ArgList &l) { l.appendUInt32(0xFFFFFFFE); }, "07 FEFFFFFF", "ArgList[UInt32:4294967294]");
        row("Int64", [](ArgList &l) { l.appendInt64(0x0102030405060708); }, "08 0807060504030201",
            "ArgList[Int64:72623859790382856]");
        row("Double", [](ArgList &l) { l.appendDouble(1.0); }, "0B 000000000000F03F", "ArgList[Double:1]");
        // The bytes keep the full precision of the double, while the text shows six digits.
        row("Double rounded", [](ArgList &l) { l.appendDouble(1.0 / 3); }, "0B 555555555555D53F",
            "ArgList[Double:0.333333]");
        row("Int8List", [](ArgList &l) { l.appendInt8List({1, -1}); }, "0C 02000000 01FF",
            "ArgList[Int8List(2)[1, -1]]");
        row("Int16List", [](ArgList &l) { l.appendInt16List({1, -2}); }, "0E 02000000 0100 FEFF",
            "ArgList[Int16List(2)[1, -2]]");
        row("Int64List", [](ArgList &l) { l.appendInt64List({1}); }, "12 01000000 0100000000000000",
            "ArgList[Int64List(1)[1]]");
        // An empty list still writes its tag and a zero count, so it stays an item of its own and
        // the indexes after it do not shift.
        row("empty Int64List", [](ArgList &l) { l.appendInt64List({}); }, "12 00000000", "ArgList[Int64List(0)[]]");
        row("empty Int8List", [](ArgList &l) { l.appendInt8List({}); }, "0C 00000000", "ArgList[Int8List(0)[]]");
        row("empty Int16List", [](ArgList &l) { l.appendInt16List({}); }, "0E 00000000", "ArgList[Int16List(0)[]]");
        row("empty ByteArray", [](ArgList &l) { l.appendByteArray({}); }, "18 00000000", "ArgList[ByteArray(0)[]]");
        row("ArgList", [](ArgList &l) { ArgList inner; inner.appendBool(true); l.appendArgList(inner); },
            "16 02000000 0101", "ArgList[ArgList[Bool:true]]");
        // The explicit size keeps the array at two bytes. The text shows bytes as signed numbers,
        // so FF prints as -1.
        row("ByteArray", [](ArgList &l) { l.appendByteArray(QByteArray("\x01\xff", 2)); }, "18 02000000 01FF",
            "ArgList[ByteArray(2)[1, -1]]");
        row("String", [](ArgList &l) { l.appendString(QStringLiteral("abc")); }, "1A 03000000 616263",
            "ArgList[String[abc]]");
        // The length counts UTF-8 bytes, not characters: this single letter has a length of 2.
        row("String UTF-8", [](ArgList &l) { l.appendString(QString::fromUtf8("\xc3\xbc")); }, "1A 02000000 C3BC",
            "ArgList[String[\xc3\xbc]]");
        // The first number counts the strings, and each string then brings its own byte length: 2
        // strings, of 1 and 2 bytes.
        row("StringList", [](ArgList &l) { l.appendStringList({QStringLiteral("a"), QStringLiteral("bc")}); },
            "1B 02000000 01000000 61 02000000 6263", "ArgList[StringList[a, bc]]");
        // A peer's long text shows its start and length in a log line.
        QTest::newRow("String longer than a log line shows")
            << Writer([](ArgList &l) { l.appendString(QString(257, QLatin1Char('x'))); })
            << hex("1A 01010000") + QByteArray(257, 'x')
            << QStringLiteral("ArgList[String[%1...(257 bytes)]]").arg(QString(256, QLatin1Char('x')));
        // Two limits meet here: of the nine strings the text shows the first three and the last
        // three, and the last one, 300 bytes long (2C 01), is cut after 256.
        QTest::newRow("StringList of many strings")
            << Writer([](ArgList &l) { l.appendStringList(QStringList(8, QStringLiteral("a")) << QString(300, QLatin1Char('y'))); })
            << hex("1B 09000000") + hex("01000000 61").repeated(8) + hex("2C010000") + QByteArray(300, 'y')
            << QStringLiteral("ArgList[StringList[a, a, a .. a, a, %1...(300 bytes)]]").arg(QString(256, QLatin1Char('y')));
        // Width and height are two 32-bit numbers: 640 is 0x280, stored as 80 02 00 00.
        row("Size", [](ArgList &l) { l.appendSize(QSize(640, 480)); }, "1E 80020000 E0010000",
            "ArgList[Size[640, 480]]");
        row("two items", [](ArgList &l) { l.appendInt32(5); l.appendBool(true); }, "06 05000000 01 01",
            "ArgList[Int32:5, Bool:true]");
    }

    void writerBytes()
    {
        QFETCH(Writer, write);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        ArgList written;
        write(written);
        // Compared as hex text so that a failure prints bytes that can be read against the row.
        QCOMPARE(written.bytes().toHex(' '), bytes.toHex(' '));
        QCOMPARE(written.toString(), text);

        ArgList read;
        QVERIFY(ArgList::fromByteArray(bytes, &read));
        // The written list got its items by appending and this one by parsing; size and text must
        // not depend on which way was taken.
        QCOMPARE(read.size(), written.size());
        QCOMPARE(read.toString(), text);

        // Every getter on every item: the matching one succeeds, none misbehaves.
        for (qint64 i = 0; i < read.size(); ++i) {
            QList<qint8> i8s;
            QList<qint16> i16s;
            QList<qint64> i64s;
            QByteArray byteArray;
            read.getInt8List(i, &i8s);
            read.getInt16List(i, &i16s);
            read.getInt64List(i, &i64s);
            read.getByteArray(i, &byteArray);
        }
    }

    void gettersReturnWrittenValues()
    {
        // Many of the values here and below lie at the edge of their type, where a lost sign, a
        // cut to fewer bits or a wrong width would show.
        const QList<qint64> ids{1, -2, Q_INT64_C(0x7fffffffffffffff)};
        const QStringList strings{QStringLiteral("x"), QString(), QString::fromUtf8("\xe2\x82\xac")};
        ArgList inner;
        inner.appendString(QStringLiteral("inner"));
        ArgList list;
        list.appendBool(true);
        list.appendInt8(-128);
        list.appendInt16(-32768);
        list.appendUInt16(65535);
        list.appendInt32(-7);
        list.appendUInt32(4000000000u);
        list.appendInt64(std::numeric_limits<qint64>::min());
        list.appendDouble(-2.5);
        list.appendInt8List({-1, 0, 127});
        list.appendInt16List({-300, 300});
        list.appendInt64List(ids);
        list.appendArgList(inner);
        // Zero bytes show that the length comes from the length field and not from a terminator.
        list.appendByteArray(QByteArray(3, '\0'));
        list.appendString(QStringLiteral("text"));
        list.appendStringList(strings);
        list.appendSize(QSize(-1, 7));

        ArgList read;
        QVERIFY(ArgList::fromByteArray(list.bytes(), &read));
        // One item for each append above; the getters below use the same order as indexes 0 to 15.
        QCOMPARE(read.size(), 16);
        bool b = false;
        qint8 i8 = 0;
        qint16 i16 = 0;
        quint16 u16 = 0;
        qint32 i32 = 0;
        quint32 u32 = 0;
        qint64 i64 = 0;
        double d = 0;
        QList<qint8> i8s;
        QList<qint16> i16s;
        // Starts with four values where three are expected, so a getter that appended, or
        // overwrote without shrinking, would fail the comparison. stringList starts with an old
        // entry for the same reason.
        QList<qint64> i64s{99, 98, 97, 96};
        ArgList nested;
        QByteArray bytes;
        QString string;
        QStringList stringList{QStringLiteral("old")};
        QSize size;
        QVERIFY(read.getBool(0, &b) && b);
        QVERIFY(read.getInt8(1, &i8) && i8 == -128);
        QVERIFY(read.getInt16(2, &i16) && i16 == -32768);
        QVERIFY(read.getUInt16(3, &u16) && u16 == 65535);
        QVERIFY(read.getInt32(4, &i32) && i32 == -7);
        QVERIFY(read.getUInt32(5, &u32) && u32 == 4000000000u);
        QVERIFY(read.getInt64(6, &i64) && i64 == std::numeric_limits<qint64>::min());
        QVERIFY(read.getDouble(7, &d) && d == -2.5);
        QVERIFY(read.getInt8List(8, &i8s));
        QCOMPARE(i8s, (QList<qint8>{-1, 0, 127}));
        QVERIFY(read.getInt16List(9, &i16s));
        QCOMPARE(i16s, (QList<qint16>{-300, 300}));
        QVERIFY(read.getInt64List(10, &i64s));
        QCOMPARE(i64s, ids);
        QVERIFY(read.getArgList(11, &nested));
        QCOMPARE(nested.bytes(), inner.bytes());
        QVERIFY(read.getByteArray(12, &bytes));
        QCOMPARE(bytes, QByteArray(3, '\0'));
        QVERIFY(read.getString(13, &string));
        QCOMPARE(string, QStringLiteral("text"));
        QVERIFY(read.getStringList(14, &stringList));
        // QString's comparison treats null and empty as equal, so the second string may come back
        // as either.
        QCOMPARE(stringList, (QStringList{QStringLiteral("x"), QString(), QString::fromUtf8("\xe2\x82\xac")}));
        QVERIFY(read.getSize(15, &size));
        QCOMPARE(size, QSize(-1, 7));
    }

    void uint16ListGetter()
    {
        // Tag 0F is 15, UInt16List. FFFF has to read as 65535 and not as -1.
        ArgList list = parsed(hex("0F 02000000 FFFF 0100"));
        QList<quint16> values;
        QVERIFY(list.getUInt16List(0, &values));
        QCOMPARE(values, (QList<quint16>{65535, 1}));
    }

    void validation_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        auto row = [](const char *name, const char *bytes, bool valid) { QTest::newRow(name) << hex(bytes) << valid; };
        row("empty", "", true);
        row("one item", "06 05000000", true);
        row("trailing byte", "06 05000000 00", false);
        // The second item has three of its four value bytes. One bad item makes the whole buffer
        // invalid, even after a good one.
        row("last item one byte short", "01 01 06 050000", false);
        row("tag alone", "06", false);
        // 0 and the numbers from 36 up lie outside the usable tags. The others, such as 23
        // (BitArray) and 25 (ByteArrayList), have names in ArgType but are refused in a buffer all
        // the same. 128 and 255 have the top bit set and would be negative as a qint8.
        for (int tag : {0, 23, 25, 29, 31, 32, 33, 35, 36, 127, 128, 255}) {
            const QByteArray name = "tag " + QByteArray::number(tag) + " after a valid item";
            QTest::newRow(name.constData()) << (hex("01 01") + char(tag) + QByteArray(8, '\0')) << false;
        }
        row("nested valid", "16 02000000 0101", true);
        row("nested empty", "16 00000000", true);
        // The length of 3 fits the buffer, but the content is an Int32 with two of its four bytes,
        // so the inside of a nested list has to be checked too.
        row("nested ends inside an item", "16 03000000 060500", false);
        row("nested length past end", "16 03000000 0101", false);
        row("nested negative length", "16 FBFFFFFF", false);
        row("ByteArray length past end", "18 05000000 0102", false);
        row("ByteArray negative length", "18 FFFFFFFF", false);
        // FBFFFFFF is -5, which exactly undoes the 5 bytes of tag and length. A parser that added
        // it unchecked would come back to the same tag and loop without end.
        row("ByteArray length moving back onto its tag", "18 FBFFFFFF 00", false);
        row("String negative length", "1A FEFFFFFF 0101", false);
        // The count is 2147483647. At 8 bytes an item the size does not fit in 32 bits, so a
        // product computed in that width could wrap and seem to fit.
        row("Int64List huge count", "12 FFFFFF7F 01", false);
        row("Int16List count past end", "0E 02000000 0100", false);
        row("Int16List negative count", "0E FFFFFFFF", false);
        row("length field cut", "18 0200", false);
        // A negative count is accepted for a StringList and means no strings, unlike the negative
        // Int16List count above. The length of a single string inside the list must still not be
        // negative, as the next row shows.
        row("StringList negative count is empty", "1B FFFFFFFF", true);
        row("StringList negative string length", "1B 01000000 FFFFFFFF", false);
        row("StringList count past end", "1B 02000000 01000000 61", false);
        row("StringList huge count", "1B FFFFFF7F", false);
        // From here on come types that are accepted from bytes although the writer rows above have
        // no entry for them.
        row("UInt64 without writer", "09 FFFFFFFFFFFFFFFF", true);
        row("Float without writer", "0A 0000C03F", true);
        row("Point", "1C 01000000 02000000", true);
        row("Rect", "22 01000000 02000000 03000000 04000000", true);
        row("Rect short", "22 01000000 02000000 03000000 040000", false);
        row("UInt8List", "0D 02000000 FF01", true);
        row("DoubleList", "15 01000000 000000000000F03F", true);
    }

    void validation()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        ArgList target;
        // The target starts with an item so that both outcomes show: success replaces it, failure
        // leaves it in place.
        target.appendInt32(42);
        const QByteArray before = target.bytes();
        QCOMPARE(ArgList::fromByteArray(bytes, &target), valid);
        if (valid) {
            // The bytes are kept exactly as they came, even the negative StringList count, which
            // is not rewritten as zero.
            QCOMPARE(target.bytes(), bytes);
            target.toString(); // every valid buffer prints
        } else {
            QCOMPARE(target.bytes(), before);
            QCOMPARE(target.size(), 1);
        }
    }

    void nestingDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("valid");
        // nestedLists gives well-formed bytes at each depth, so the depth limit alone decides
        // these rows. The last one is five million bytes long and would exhaust the stack of a
        // parser that recursed without a limit.
        QTest::newRow("at the limit") << ArgList::MaxNestingDepth << true;
        QTest::newRow("one deeper") << ArgList::MaxNestingDepth + 1 << false;
        QTest::newRow("a million levels") << 1000000 << false;
    }

    void nestingDepth()
    {
        QFETCH(int, depth);
        QFETCH(bool, valid);
        ArgList list;
        QCOMPARE(ArgList::fromByteArray(nestedLists(depth), &list), valid);
    }

    void parsingSharesBytes()
    {
        const QByteArray bytes = hex("18 03000000 010203");
        ArgList list;
        QVERIFY(ArgList::fromByteArray(bytes, &list));
        // Equal addresses show that the parsed list shares the caller's buffer and has not copied
        // it.
        QCOMPARE(list.bytes().constData(), bytes.constData());
    }

    void getterFailures_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::newRow("negative") << qint64(-1);
        // The list in the test has two items, so 2 is the first index past the end.
        QTest::newRow("size") << qint64(2);
        QTest::newRow("Int64 item") << qint64(1);
        // This index would become -1 if it were cut to 32 bits, and adding to it would overflow.
        QTest::newRow("far away") << std::numeric_limits<qint64>::max();
    }

    void getterFailures()
    {
        QFETCH(qint64, index);
        ArgList list;
        list.appendInt32(1);
        list.appendInt64(2);
        // 77 and "kept" are values the list does not hold, so they show that a failed getter
        // leaves its output alone. getString fails in each row, as the list has no String.
        qint32 value = 77;
        QVERIFY(!list.getInt32(index, &value));
        QCOMPARE(value, 77);
        QString text = QStringLiteral("kept");
        QVERIFY(!list.getString(index, &text));
        QCOMPARE(text, QStringLiteral("kept"));
    }

    // The item's tag, Invalid outside the list; the same after a round trip.
    void typeAt()
    {
        ArgList list;
        list.appendInt32(1);
        list.appendArgList(ArgList());
        list.appendStringList({QStringLiteral("a")});
        ArgList read;
        QVERIFY(ArgList::fromByteArray(list.bytes(), &read));
        for (const ArgList &items : {list, read}) {
            QCOMPARE(items.typeAt(0).value(), ArgType::Int32);
            QCOMPARE(items.typeAt(1).value(), ArgType::ArgList);
            QCOMPARE(items.typeAt(2).value(), ArgType::StringList);
            QCOMPARE(items.typeAt(3).value(), ArgType::Invalid);
            QCOMPARE(items.typeAt(-1).value(), ArgType::Invalid);
        }
    }

    void noConversionBetweenTypes()
    {
        ArgList list;
        list.appendInt32(1);
        // The stored 1 would fit both types, yet a getter accepts its own tag alone, whether the
        // requested type is wider or narrower.
        qint64 wide = 5;
        qint16 narrow = 5;
        QVERIFY(!list.getInt64(0, &wide));
        QVERIFY(!list.getInt16(0, &narrow));
        QCOMPARE(wide, 5);
        QCOMPARE(narrow, qint16(5));
    }

    void removeAt_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QByteArray>("bytes");
        // Items: Int32 1, String "ab", Bool true.
        QTest::newRow("first") << qint64(0) << true << hex("1A 02000000 6162 01 01");
        QTest::newRow("middle") << qint64(1) << true << hex("06 01000000 01 01");
        QTest::newRow("last") << qint64(2) << true << hex("06 01000000 1A 02000000 6162");
        // A bad index returns false and must leave all three items in place, so the bytes are the
        // full list.
        QTest::newRow("negative") << qint64(-1) << false << hex("06 01000000 1A 02000000 6162 01 01");
        QTest::newRow("past the end") << qint64(3) << false << hex("06 01000000 1A 02000000 6162 01 01");
    }

    void removeAt()
    {
        QFETCH(qint64, index);
        QFETCH(bool, removed);
        QFETCH(QByteArray, bytes);
        ArgList list;
        list.appendInt32(1);
        list.appendString(QStringLiteral("ab"));
        list.appendBool(true);
        QCOMPARE(list.removeAt(index), removed);
        QCOMPARE(list.bytes().toHex(' '), bytes.toHex(' '));
        // The remaining index must agree with a fresh parse of the bytes.
        const ArgList reparsed = parsed(bytes);
        QCOMPARE(list.size(), reparsed.size());
        QCOMPARE(list.toString(), reparsed.toString());
        // Appending after the removal tests the end of the list: with a position left over from
        // before, the new item would be read from the wrong place.
        list.appendInt8(3);
        qint8 appended = 0;
        QVERIFY(list.getInt8(list.size() - 1, &appended));
        QCOMPARE(appended, qint8(3));
    }

    void removeLast()
    {
        ArgList list;
        // An empty list has nothing to remove, which is reported as false.
        QVERIFY(!list.removeLast());
        list.appendInt32(1);
        list.appendInt32(2);
        QVERIFY(list.removeLast());
        QCOMPARE(list.bytes(), hex("06 01000000"));
        QVERIFY(list.removeLast());
        QCOMPARE(list.size(), 0);
        // After the last item goes, no bytes may remain, since the empty list is the empty byte
        // array.
        QVERIFY(list.bytes().isEmpty());
    }

    void debugText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        auto row = [](const char *name, const QByteArray &bytes, const char *text) {
            QTest::newRow(name) << bytes << QString::fromUtf8(text);
        };
        ArgList ten;
        ten.appendInt64List({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        ArgList seven;
        seven.appendInt64List({1, 2, 3, 4, 5, 6, 7});
        ArgList eightBytes;
        // Eight elements are abridged to the first three and the last three, while the seven above
        // are shown whole. The last byte, 0x80, prints as -128.
        eightBytes.appendByteArray(QByteArray::fromHex("0102030405060780"));
        row("empty", QByteArray(), "ArgList[]");
        row("ten elements abridged", ten.bytes(), "ArgList[Int64List(10)[1, 2, 3 .. 8, 9, 10]]");
        row("seven elements whole", seven.bytes(), "ArgList[Int64List(7)[1, 2, 3, 4, 5, 6, 7]]");
        row("bytes abridged and signed", eightBytes.bytes(), "ArgList[ByteArray(8)[1, 2, 3 .. 6, 7, -128]]");
        // Here FF prints as 255, while the same byte inside a ByteArray prints as -1.
        row("UInt8", hex("03 FF"), "ArgList[UInt8:255]");
        row("UInt64", hex("09 FFFFFFFFFFFFFFFF"), "ArgList[UInt64:18446744073709551615]");
        row("Float", hex("0A 0000C03F"), "ArgList[Float:1.5]");
        row("UInt8List", hex("0D 02000000 FF01"), "ArgList[UInt8List(2)[255, 1]]");
        row("UInt32List", hex("11 01000000 FFFFFFFF"), "ArgList[UInt32List(1)[4294967295]]");
        row("DoubleList", hex("15 01000000 000000000000F03F"), "ArgList[DoubleList(1)[1]]");
        row("Point", hex("1C 01000000 FEFFFFFF"), "ArgList[Point[1, -2]]");
        // The four numbers print in stored order, the last two joined by an x.
        row("Rect", hex("22 01000000 02000000 03000000 04000000"), "ArgList[Rect[1, 2, 3x4]]");
        row("StringList negative count", hex("1B FFFFFFFF"), "ArgList[StringList[]]");
        // The outer length of 7 is the inner list's 5 bytes of tag and length plus the 2 bytes of
        // the Bool.
        row("nested", hex("16 07000000 16 02000000 0101"), "ArgList[ArgList[ArgList[Bool:true]]]");
    }

    void debugText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(parsed(bytes).toString(), text);
    }

    // A list's text shows at most MaxItemsShown items, nested ones counted
    // too, and how many it left out.
    void debugTextIsBounded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        auto bools = [](qint64 count) {
            ArgList list;
            for (qint64 i = 0; i < count; ++i)
                list.appendBool(true);
            return list;
        };
        // Builds the expected text apart from ArgList's own printing, so the two can be compared.
        auto boolsText = [](qint64 count) {
            QStringList items;
            for (qint64 i = 0; i < count; ++i)
                items.append(QStringLiteral("Bool:true"));
            return items.join(QStringLiteral(", "));
        };
        constexpr qint64 shown = ArgList::MaxItemsShown;
        // Exactly at the limit nothing is left out, so no "more" note may appear; the next row is
        // one item over it.
        QTest::newRow("as many as shown") << bools(shown).bytes() << "ArgList[" + boolsText(shown) + "]";
        QTest::newRow("one more") << bools(shown + 1).bytes() << "ArgList[" + boolsText(shown) + ", ...(1 more)]";
        QTest::newRow("a million")
            << bools(1000000).bytes()
            << "ArgList[" + boolsText(shown) + QStringLiteral(", ...(%1 more)]").arg(1000000 - shown);
        // The numbers 422 and 178 are worked out for a MaxItemsShown of 1024 and must change with
        // it. 600 - 422 leaves 178 in the second list, and the Bool after it is the one item the
        // outer list leaves out.
        ArgList two;
        two.appendArgList(bools(600));
        two.appendArgList(bools(600));
        two.appendBool(true);
        // 1 + 600, then 1 + 422 of the second list.
        QTest::newRow("nested lists share the bound")
            << two.bytes()
            << "ArgList[ArgList[" + boolsText(600) + "], ArgList[" + boolsText(422) + ", ...(178 more)], ...(1 more)]";
        ArgList deep = bools(3);
        // Wraps the three Bools as deep as the parser allows. The outermost list does not count as
        // nested, so the text has one opening more than MaxNestingDepth.
        for (int level = 0; level < ArgList::MaxNestingDepth; ++level) {
            ArgList outer;
            outer.appendArgList(deep);
            deep = outer;
        }
        QTest::newRow("deepest nesting")
            << deep.bytes()
            << QStringLiteral("ArgList[").repeated(ArgList::MaxNestingDepth + 1) + boolsText(3)
                   + QStringLiteral("]").repeated(ArgList::MaxNestingDepth + 1);
    }

    void debugTextIsBounded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(parsed(bytes).toString(), text);
    }

    // Sizes as the bytes hold them: items of a list of numbers, bytes of a
    // text (UTF-8), a blob or a nested list, bytes of all texts of a list.
    void itemSizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<qint64>>("counts");
        ArgList nested;
        nested.appendBool(true);
        ArgList all;
        all.appendInt32(5);
        all.appendString(QStringLiteral("\u00e9a"));
        all.appendByteArray(QByteArray(7, 'b'));
        all.appendInt64List({1, 2, 3});
        all.appendStringList({QStringLiteral("ab"), QString(), QStringLiteral("cde")});
        all.appendArgList(nested);
        // The Int32 has no count and gives -1. The accented letter takes two UTF-8 bytes, so its
        // text gives 3; the three strings give 2 + 0 + 3 = 5; the nested Bool is a tag and a
        // value, 2 bytes.
        QTest::newRow("one of each kind") << all.bytes() << QList<qint64>{-1, 3, 7, 3, 5, 2};
        QTest::newRow("empty") << QByteArray() << QList<qint64>{};
        // A count of -1 in the bytes is reported as 0, so it cannot be mistaken for the -1 of an
        // item without a size.
        QTest::newRow("negative count of texts") << hex("1B FFFFFFFF") << QList<qint64>{0};
    }

    void itemSizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<qint64>, counts);
        const ArgList list = parsed(bytes);
        QList<qint64> read;
        for (const ArgList::ItemSize &size : list.itemSizes())
            read.append(size.count);
        QCOMPARE(read, counts);
        // The sizes run parallel to the items: entry i must carry the tag that typeAt gives for
        // index i.
        for (qint64 i = 0; i < list.size(); ++i)
            QCOMPARE(list.itemSizes().at(i).kind.value(), list.typeAt(i).value());
    }

    void itemsText_data()
    {
        QTest::addColumn<qint64>("begin");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("text");
        // Items: Int32 1, String "ab", Bool true.
        QTest::newRow("all") << qint64(0) << qint64(3) << QStringLiteral("Int32:1, String[ab], Bool:true");
        // The end is not part of the range: 1 to 2 is the second item alone, and 2 to 2 is
        // nothing.
        QTest::newRow("middle") << qint64(1) << qint64(2) << QStringLiteral("String[ab]");
        QTest::newRow("tail") << qint64(1) << qint64(3) << QStringLiteral("String[ab], Bool:true");
        QTest::newRow("empty range") << qint64(2) << qint64(2) << QString();
        // Bounds outside the list are pulled in, so -4 to 9 acts as 0 to 3.
        QTest::newRow("clamped") << qint64(-4) << qint64(9) << QStringLiteral("Int32:1, String[ab], Bool:true");
        // A begin after the end gives empty text, not the items in reverse.
        QTest::newRow("reversed") << qint64(2) << qint64(1) << QString();
    }

    void itemsText()
    {
        QFETCH(qint64, begin);
        QFETCH(qint64, end);
        QFETCH(QString, text);
        ArgList list;
        list.appendInt32(1);
        list.appendString(QStringLiteral("ab"));
        list.appendBool(true);
        QCOMPARE(list.itemsText(begin, end), text);
    }
};

// Runs without a GUI application, so no display is needed. The moc file is included below because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ArgListTest)
#include "ArgListTest.moc"
