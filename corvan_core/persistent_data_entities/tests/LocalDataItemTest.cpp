/*
 * Checks how a LocalDataItem stores read marks, a map from message id to time, as two parallel
 * lists in its byte data. The encoding tests set a map, compare the bytes and read the map back.
 * The decoding tests start from bytes built by hand, many of them malformed, and compare both the
 * resulting map and the log. Bad data never gives a partial result: the map is empty and one
 * critical line says why.
 */
#include "ArgList.h"
#include "HexBytes.h"
#include "LocalDataItem.h"
#include "LogCapture.h"

#include <QTest>

using ReadMarks = QMap<qint64, qint64>;
// The alias is needed because the comma in QMap<qint64, qint64> would split the type into two
// macro arguments.
Q_DECLARE_METATYPE(ReadMarks)

namespace {

// The two lists are written as given, with no check that their lengths match, so rows can also
// build data that the setter would not produce.
QByteArray lists(const QList<qint64> &ids, const QList<qint64> &times)
{
    ArgList args;
    args.appendInt64List(ids);
    args.appendInt64List(times);
    return args.bytes();
}

LocalDataItem readMarksItem(const QByteArray &data)
{
    return LocalDataItem(4, LocalDataItemDataType::TextMessagesReadTimestamps, data);
}

} // namespace

class LocalDataItemTest : public QObject
{
    Q_OBJECT

private slots:
    void encodeReadMarks_data()
    {
        QTest::addColumn<ReadMarks>("marks");
        QTest::addColumn<QByteArray>("expected");
        // Two Int64List items: the ids ascending, then their times.
        QTest::newRow("two messages") << ReadMarks{{5, 1000}, {3, 2000}}
                                      << hex("12 02000000 0300000000000000 0500000000000000"
                                             "12 02000000 d007000000000000 e803000000000000");
        // An empty map is still written as two empty lists and not as empty data, which the
        // decoder rejects as wrong arguments.
        QTest::newRow("none") << ReadMarks{} << hex("12 00000000 12 00000000");
        QTest::newRow("negative time") << ReadMarks{{1, -1}} << hex("12 01000000 0100000000000000"
                                                                    "12 01000000 ffffffffffffffff");
    }

    void encodeReadMarks()
    {
        QFETCH(ReadMarks, marks);
        QFETCH(QByteArray, expected);
        // The item starts with another type and other bytes, so the test shows that the setter
        // replaces both while the id 9 stays.
        LocalDataItem item(9, LocalDataItemDataType::StorageCache, QByteArray("old"));
        item.setDataAsTextMessagesReadTimestamps(marks);
        QVERIFY(item.dataType() == LocalDataItemDataType::TextMessagesReadTimestamps);
        QCOMPARE(item.data().toHex(' '), expected.toHex(' '));
        QCOMPARE(item.localDataItemId(), 9);
        QVERIFY(!item.isNull());
        LogCapture capture;
        QCOMPARE(item.dataAsTextMessagesReadTimestamps(), marks);
        QCOMPARE(capture.lines(), QStringList());
    }

    void settingDataKeepsTheNullState()
    {
        // Setting data on a null item fills in type and data, but the item stays null with id 0. A
        // filled item therefore cannot be told from a null one by its data.
        LocalDataItem item;
        item.setDataAsTextMessagesReadTimestamps({{1, 2}});
        QVERIFY(item.isNull());
        QCOMPARE(item.localDataItemId(), 0);
        QVERIFY(item.dataType() == LocalDataItemDataType::TextMessagesReadTimestamps);
        QCOMPARE(item.dataAsTextMessagesReadTimestamps(), (ReadMarks{{1, 2}}));
    }

    void decodeReadMarks_data()
    {
        QTest::addColumn<LocalDataItem>("item");
        QTest::addColumn<ReadMarks>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        // Bytes that cannot be split into items are logged as an empty ArgList, even if the first
        // items were intact, as in the row "truncated".
        const QStringList unreadable{"critical Wrong args: \"ArgList[]\""};
        // Id 4 comes with 10 and then 20, and 10 is kept. Plain inserts into a QMap would keep the
        // last one.
        QTest::newRow("first entry of an id wins") << readMarksItem(lists({4, 4}, {10, 20})) << ReadMarks{{4, 10}}
                                                   << none;
        // Ids and times are paired by position before the map sorts them: 9 goes with 90, 1 with
        // 10 and 5 with 50.
        QTest::newRow("ids out of order") << readMarksItem(lists({9, 1, 5}, {90, 10, 50}))
                                          << ReadMarks{{1, 10}, {5, 50}, {9, 90}} << none;
        QTest::newRow("items after the two are ignored") << readMarksItem(lists({1}, {2}) + hex("01 01")) << ReadMarks{{1, 2}}
                                                         << none;
        QTest::newRow("empty lists") << readMarksItem(lists({}, {})) << ReadMarks{} << none;
        // The bytes here are well formed, but the type does not match, so they are not used.
        QTest::newRow("another type") << LocalDataItem(1, LocalDataItemDataType::StorageCache, lists({1}, {2}))
                                      << ReadMarks{} << QStringList{"critical Wrong data type: \"StorageCache\""};
        QTest::newRow("null item") << LocalDataItem() << ReadMarks{}
                                   << QStringList{"critical Wrong data type: \"Undefined\""};
        // Lists of different lengths are refused as a whole; the two pairs that could be formed
        // are not returned.
        QTest::newRow("lengths 2 and 3") << readMarksItem(lists({1, 2}, {10, 20, 30})) << ReadMarks{}
                                         << QStringList{"critical Wrong args: \"ArgList[Int64List(2)[1, 2], "
                                                        "Int64List(3)[10, 20, 30]]\""};
        QTest::newRow("empty data") << readMarksItem(QByteArray()) << ReadMarks{} << unreadable;
        // A list with one id takes 13 bytes: 1 for the tag, 4 for the count and 8 for the id.
        // Cutting there leaves a complete first list and no second one.
        QTest::newRow("one list only") << readMarksItem(lists({1}, {2}).left(13)) << ReadMarks{}
                                       << QStringList{"critical Wrong args: \"ArgList[Int64List(1)[1]]\""};
        QTest::newRow("times of another tag") << readMarksItem(lists({1}, {}).left(13) + hex("01 01")) << ReadMarks{}
                                              << QStringList{"critical Wrong args: \"ArgList[Int64List(1)[1], Bool:true]\""};
        QTest::newRow("garbage") << readMarksItem(hex("ff ff")) << ReadMarks{} << unreadable;
        QTest::newRow("truncated") << readMarksItem(lists({1, 2}, {3, 4}).chopped(1)) << ReadMarks{} << unreadable;
        QTest::newRow("count beyond the bytes") << readMarksItem(hex("12 ffffff7f 01 12 00000000")) << ReadMarks{}
                                                << unreadable;
        // A negative count is an error and is not taken as an empty list, which would have given
        // an empty map without a log line.
        QTest::newRow("negative count") << readMarksItem(hex("12 ffffffff 12 ffffffff")) << ReadMarks{} << unreadable;
    }

    void decodeReadMarks()
    {
        QFETCH(LocalDataItem, item);
        QFETCH(ReadMarks, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(item.dataAsTextMessagesReadTimestamps(), expected);
        QCOMPARE(capture.lines(), log);
    }

    void debugText_data()
    {
        QTest::addColumn<LocalDataItem>("item");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << LocalDataItem() << "LocalDataItem[m_dataType.name()=Undefined]";
        // For types other than read marks only the type name is printed; the data "xyz" does not
        // appear.
        QTest::newRow("storage cache") << LocalDataItem(3, LocalDataItemDataType::StorageCache, "xyz")
                                       << "LocalDataItem[m_dataType.name()=StorageCache]";
        QTest::newRow("no read marks") << readMarksItem(lists({}, {}))
                                       << "LocalDataItem[m_dataType.name()=TextMessagesReadTimestamps, "
                                          "textMessageIds={}, readTimestamps={}]";
        // The ids are stored as 5, 3 but printed as 3,5, and the times move along with them, so
        // the two printed lists still match by position.
        QTest::newRow("read marks") << readMarksItem(lists({5, 3}, {1000, 2000}))
                                    << "LocalDataItem[m_dataType.name()=TextMessagesReadTimestamps, "
                                       "textMessageIds={3,5}, readTimestamps={2000,1000}]";
    }

    void debugText()
    {
        QFETCH(LocalDataItem, item);
        QFETCH(QString, expected);
        QCOMPARE(item.toString(), expected);
    }
};

QTEST_GUILESS_MAIN(LocalDataItemTest)
#include "LocalDataItemTest.moc"
