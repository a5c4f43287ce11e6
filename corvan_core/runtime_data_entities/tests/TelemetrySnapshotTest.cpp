/*
 * Checks the byte format of TelemetrySnapshot, which holds a TCP connection count under key 0 of a
 * serialized map. Writing is compared with fixed bytes, and those bytes are read back to the same
 * count. The reading rows then build maps by hand with entry(), to cover foreign keys, wrong
 * types, duplicates and damaged input.
 */
#include "LogCapture.h"
#include "TelemetrySnapshot.h"

#include <QTest>

namespace {

// One map entry as ArgMap stores it: Int16 key, then a ByteArray holding a
// one-item list.
QByteArray entry(qint16 key, const QByteArray &item)
{
    // Example: key 0 with the item 06 09 00 00 00 gives 04 00 00, then 18 05 00 00 00, then the
    // item. The key and the length are written low byte first.
    QByteArray bytes;
    bytes.append('\x04');
    // Masking with 0xff takes single bytes from a negative key as well: -1 becomes ff ff.
    bytes.append(char(key & 0xff)).append(char((key >> 8) & 0xff));
    bytes.append('\x18');
    const qint32 length = qint32(item.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((length >> shift) & 0xff));
    return bytes + item;
}

} // namespace

class TelemetrySnapshotTest : public QObject
{
    Q_OBJECT

private slots:
    void toByteArray_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("bytes");
        // The length 5 covers the item's tag 06 and its four count bytes.
        QTest::newRow("3") << 3 << QByteArray::fromHex("040000" "1805000000" "0603000000");
        QTest::newRow("0 is written too") << 0 << QByteArray::fromHex("040000" "1805000000" "0600000000");
        QTest::newRow("negative") << -2 << QByteArray::fromHex("040000" "1805000000" "06feffffff");
    }

    void toByteArray()
    {
        QFETCH(int, count);
        QFETCH(QByteArray, bytes);
        QCOMPARE(TelemetrySnapshot(count).toByteArray().toHex(), bytes.toHex());
        // Created after the writing check, so the empty log asserted below speaks for reading
        // alone.
        LogCapture log;
        QCOMPARE(TelemetrySnapshot::fromByteArray(bytes).tcpConnectionCount(), count);
        QCOMPARE(log.lines(), QStringList());
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("log");
        const QStringList wrong{"critical Wrong serializedTelemetrySnapshot format"};
        const QByteArray int32Of9 = QByteArray::fromHex("0609000000");
        QTest::newRow("empty map") << QByteArray() << 0 << QStringList();
        QTest::newRow("only other keys") << entry(1, int32Of9) << 0 << QStringList();
        // Keys -1 and 5 carry a 9 and are skipped without a log line, so the 7 under key 0 must be
        // the result wherever its entry stands.
        QTest::newRow("other keys around") << entry(-1, int32Of9) + entry(0, QByteArray::fromHex("0607000000"))
                                                  + entry(5, int32Of9)
                                           << 7 << QStringList();
        // The item has another tag, 08, and an eight-byte value. The map itself is well formed, so
        // the count falls back to 0 and nothing is logged.
        QTest::newRow("count of another type") << entry(0, QByteArray::fromHex("080900000000000000")) << 0
                                               << QStringList();
        QTest::newRow("later duplicate wins") << entry(0, int32Of9) + entry(0, QByteArray::fromHex("0604000000")) << 4
                                              << QStringList();
        QTest::newRow("garbage") << QByteArray("\xff\xfe", 2) << 0 << wrong;
        // The length still says 5 but four bytes follow, so the whole input is refused and the 9
        // is not used.
        QTest::newRow("truncated") << entry(0, int32Of9).chopped(1) << 0 << wrong;
        // The length is 2147483647 with one byte left. Adding it to a position in 32 bits would
        // overflow, so this also guards the bounds check.
        QTest::newRow("length beyond the end") << QByteArray::fromHex("040000" "18ffffff7f" "06") << 0 << wrong;
        QTest::newRow("key without value") << QByteArray::fromHex("040000") << 0 << wrong;
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(TelemetrySnapshot::fromByteArray(bytes).tcpConnectionCount(), count);
        QCOMPARE(capture.lines(), log);
    }

    void debugText()
    {
        // There is no separate null text here: a default snapshot prints like one with count 0.
        QCOMPARE(TelemetrySnapshot().toString(), QStringLiteral("TelemetrySnapshot[m_tcpConnectionCount=0]"));
        QCOMPARE(TelemetrySnapshot(42).toString(), QStringLiteral("TelemetrySnapshot[m_tcpConnectionCount=42]"));
    }
};

QTEST_GUILESS_MAIN(TelemetrySnapshotTest)
#include "TelemetrySnapshotTest.moc"
