/*
 * Checks the position, length and contents that MemoryZipFile reports after seeks, reads, writes
 * and length changes. A table covers seeking, including offsets that are out of range; the other
 * tests are sequences in which a step starts from the position the one before it left. The last
 * test compares data addresses to learn when the file stops sharing the bytes it was given.
 */
#include "MemoryZipFile.h"

#include <QTest>

using http_request_processor_impl::MemoryZipFile;

// The archive's file over a QByteArray: positions stay within the bytes,
// reads never pass their end, writes grow them.
class MemoryZipFileTest : public QObject
{
    Q_OBJECT

private slots:
    void seek_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("origin");
        // What seek() returns, while "position" is where the file stands afterwards. They differ
        // when a seek is refused: -1 is returned and the position stays 4.
        QTest::addColumn<qint64>("result");
        QTest::addColumn<qint64>("position");

        // Ten bytes, position 4 before each seek.
        QTest::newRow("from the start") << qint64(4) << qint64(7) << 0 << qint64(7) << qint64(7);
        QTest::newRow("from the position") << qint64(4) << qint64(-3) << 1 << qint64(1) << qint64(1);
        QTest::newRow("from the end") << qint64(4) << qint64(-10) << 2 << qint64(0) << qint64(0);
        // 4 + 6 = 10, just past the last byte, is still a valid position. The next row asks for 10
        // + 1 = 11 and is refused.
        QTest::newRow("to the end") << qint64(4) << qint64(6) << 1 << qint64(10) << qint64(10);
        QTest::newRow("beyond the end") << qint64(4) << qint64(1) << 2 << qint64(-1) << qint64(4);
        QTest::newRow("before the start") << qint64(4) << qint64(-5) << 1 << qint64(-1) << qint64(4);
        // 4 plus the largest qint64 doesn't fit into a qint64, so a plain sum would overflow
        // before its range could be checked.
        QTest::newRow("huge offset") << qint64(4) << std::numeric_limits<qint64>::max() << 1 << qint64(-1) << qint64(4);
        QTest::newRow("huge negative offset") << qint64(4) << std::numeric_limits<qint64>::min() << 2 << qint64(-1)
                                              << qint64(4);
        // An origin other than 0, 1 or 2 is no error: nothing moves and the current position, 4,
        // comes back.
        QTest::newRow("unknown origin") << qint64(4) << qint64(2) << 3 << qint64(4) << qint64(4);
    }

    void seek()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, offset);
        QFETCH(int, origin);
        QFETCH(qint64, result);
        QFETCH(qint64, position);

        MemoryZipFile file(QByteArray("0123456789"));
        QCOMPARE(file.seek(start, MemoryZipFile::FromStart), start);
        QCOMPARE(file.seek(offset, origin), result);
        QCOMPARE(file.position(), position);
    }

    void readsUpToTheEnd()
    {
        MemoryZipFile file(QByteArray("0123456789"));
        char buffer[8] = {};
        // 10 - 3 = 7 leaves "789", so the read of 8 below yields 3 bytes, and the one after it, at
        // the end, yields 0.
        QCOMPARE(file.seek(-3, MemoryZipFile::FromEnd), 7);
        QCOMPARE(file.read(buffer, 8), 3);
        QCOMPARE(QByteArray(buffer, 3), QByteArray("789"));
        QCOMPARE(file.position(), 10);
        QCOMPARE(file.read(buffer, 8), 0);
        QCOMPARE(file.seekToStart(), 0);
        QCOMPARE(file.read(buffer, 2), 2);
        QCOMPARE(file.seekToEnd(), 10);
    }

    void writesGrowTheBytes()
    {
        MemoryZipFile file(QByteArray("0123"));
        file.seek(2, MemoryZipFile::FromStart);
        // From position 2, "ab" replaces "23" and "cd" is added, so length and position both
        // become 2 + 4 = 6.
        file.write("abcd", 4);
        QCOMPARE(file.bytes(), QByteArray("01abcd"));
        QCOMPARE(file.position(), 6);
        // Cutting to 3 pulls the position back from 6 to the new end; growing to 5 afterwards
        // leaves it at 3.
        file.setLength(3);
        QCOMPARE(file.bytes(), QByteArray("01a"));
        QCOMPARE(file.position(), 3);
        file.setLength(5);
        QCOMPARE(file.length(), 5);
        QCOMPARE(file.position(), 3);
        // Closing rewinds to 0 but the file doesn't count as closed; it is destroy() that empties
        // it.
        file.close();
        QCOMPARE(file.position(), 0);
        QVERIFY(!file.isClosed());
        QCOMPARE(file.filePath(), QString());
        file.destroy();
        QCOMPARE(file.length(), 0);
    }

    // Reading never copies what it was given; writing copies first.
    void sharesTheBytesUntilWritten()
    {
        static const char resource[] = "PK resource bytes";
        // fromRawData() wraps the array without copying, so an equal address later proves that
        // nothing was copied. The array must outlive the wrapper, which static ensures. The -1
        // leaves out the terminating zero.
        const QByteArray raw = QByteArray::fromRawData(resource, sizeof resource - 1);
        MemoryZipFile file(raw);
        char buffer[2];
        file.read(buffer, 2);
        QCOMPARE(file.bytes().constData(), resource);
        file.write("pk", 2);
        QVERIFY(file.bytes().constData() != resource);
        QCOMPARE(QByteArray(resource), QByteArray("PK resource bytes"));
    }
};

QTEST_GUILESS_MAIN(MemoryZipFileTest)

#include "MemoryZipFileTest.moc"
