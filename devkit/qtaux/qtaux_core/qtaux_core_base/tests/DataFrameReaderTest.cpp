/*
 * Tests cutting a byte stream into frames with DataFrameReader, which works on a buffer owned by
 * the caller. The reader hands out frames through next() until a null frame says that no complete
 * one is left, and it takes the consumed bytes off the buffer only in compact() or when it is
 * destroyed. The tests therefore put the reader in an inner scope where they look at the remaining
 * buffer afterwards. Several streams also go through DataFrame::readFrom, which must yield the
 * same payloads and leave the same rest.
 */
#include "DataFrameReader.h"
#include "DataFrameTestUtil.h"

#include <QTest>

namespace {

// The reader is destroyed on return, so the caller finds only the unread bytes in the buffer. A
// dropped frame does not end the loop, because next() goes on to the following good frame within
// the same call.
QList<QByteArray> readAllWithReader(QByteArray *buffer)
{
    QList<QByteArray> payloads;
    DataFrameReader reader(buffer, DataFrame::DefaultMaxDataLength);
    for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next())
        payloads.append(frame.payload());
    return payloads;
}

// The single-frame call in the loop its callers use: go on while it returns
// a frame or shortens the buffer.
QList<QByteArray> readAllWithReadFrom(QByteArray *buffer)
{
    QList<QByteArray> payloads;
    for (;;) {
        // A null frame alone does not mean the end: a frame with a wrong checksum also gives null,
        // but shortens the buffer. Only null with an unchanged size means that more bytes are
        // needed.
        const qsizetype before = buffer->size();
        const DataFrame frame = DataFrame::readFrom(buffer, DataFrame::DefaultMaxDataLength);
        if (!frame.isNull())
            payloads.append(frame.payload());
        else if (buffer->size() == before)
            return payloads;
    }
}

} // namespace

class DataFrameReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void cutsManyFramesWithoutMovingTheRest()
    {
        QList<QByteArray> payloads;
        QByteArray buffer;
        for (int i = 0; i < 2000; ++i) {
            // Lengths run from 0 to 49, so every fiftieth frame has an empty payload, which must
            // still come back as a frame that is not null.
            payloads.append(QByteArray(i % 50, char('a' + i % 26)));
            buffer.append(frameBytes(payloads.last()));
        }
        // 20 bytes are the 16-byte header and 4 of the 10 payload bytes, so the length is known
        // but the frame is not complete.
        const QByteArray partial = frameBytes("incomplete").left(20);
        buffer.append(partial);
        const qsizetype fullSize = buffer.size();

        MessageCollector collector;
        {
            DataFrameReader reader(&buffer, DataFrame::DefaultMaxDataLength);
            const char *data = buffer.constData();
            for (const QByteArray &payload : payloads) {
                const DataFrame frame = reader.next();
                QVERIFY(!frame.isNull());
                QCOMPARE(frame.payload(), payload);
                // Nothing is removed from the front until the reader is done.
                QCOMPARE(buffer.size(), fullSize);
                QCOMPARE(buffer.constData(), data);
            }
            QVERIFY(reader.next().isNull());
        }
        // The reader's end of scope has removed the 2000 whole frames in one go and left the
        // unfinished one for later input.
        QCOMPARE(buffer, partial);
        QCOMPARE(collector.messages(), QStringList());
    }

    // A buffer that is one whole frame, as a large frame mostly arrives,
    // gives its bytes to the payload instead of a copy; one with more bytes
    // keeps them.
    void takesALoneFrameWithoutCopying_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("alone") << QByteArray();
        QTest::newRow("followed by part of another") << frameBytes("next").left(10);
    }

    void takesALoneFrameWithoutCopying()
    {
        QFETCH(QByteArray, after);
        const QByteArray payload(1024 * 1024, 'p');
        QByteArray buffer = frameBytes(payload) + after;
        // Remembered before the reader runs, as the address where the payload lies inside the
        // buffer.
        const char *payloadBytes = buffer.constData() + DataFrame::HeaderSize;
        DataFrame frame;
        {
            DataFrameReader reader(&buffer, DataFrame::DefaultMaxDataLength);
            frame = reader.next();
            QVERIFY(reader.next().isNull());
        }
        QCOMPARE(frame.payload(), payload);
        // The addresses must match exactly when nothing follows the frame. With trailing bytes the
        // buffer keeps its storage, so the payload has to live elsewhere.
        QCOMPARE(frame.payload().constData() == payloadBytes, after.isEmpty());
        QCOMPARE(buffer, after);
    }

    void skipsDroppedFrames()
    {
        const QByteArray partial = frameBytes("third").left(18);
        // After the good first frame come a frame whose checksum should not be 1, three stray
        // bytes, and a header with a negative length. The stray bytes put the next signature at
        // index 3. Once the signature of the negative header is dropped, its 8 bytes of length and
        // checksum remain, so "second" is found at index 8.
        const QByteArray stream = frameBytes("first") + frameHeader(3, 1) + "bad" + "xyz" + frameHeader(-1, 0)
                                  + frameBytes("second") + partial;

        QByteArray buffer = stream;
        MessageCollector collector;
        QCOMPARE(readAllWithReader(&buffer), (QList<QByteArray>{"first", "second"}));
        QCOMPARE(buffer, partial);
        const QStringList messages = collector.messages();
        QCOMPARE(messages.size(), 4);
        QVERIFY(messages.at(0).startsWith("critical: Wrong checksum: "));
        QVERIFY(messages.at(1).contains("found at index 3 "));
        QCOMPARE(messages.at(2), "critical: Invalid dataLength:  -1");
        QVERIFY(messages.at(3).contains("found at index 8 "));

        QByteArray sameBuffer = stream;
        // Here the wrong checksum costs an extra round of the loop, yet payloads and rest must
        // equal those of the reader.
        QCOMPARE(readAllWithReadFrom(&sameBuffer), (QList<QByteArray>{"first", "second"}));
        QCOMPARE(sameBuffer, partial);
    }

    void compactKeepsUnreadBytes()
    {
        const QByteArray second = frameBytes("second");
        QByteArray buffer = frameBytes("first") + second;
        DataFrameReader reader(&buffer, DataFrame::DefaultMaxDataLength);
        QCOMPARE(reader.next().payload(), QByteArray("first"));
        // Removes the first frame while the reader stays open. Its read position has to move back
        // with the bytes, or the next call would start in the middle of the second frame.
        reader.compact();
        QCOMPARE(buffer, second);
        QCOMPARE(reader.next().payload(), QByteArray("second"));
        reader.compact();
        QVERIFY(buffer.isEmpty());
        QVERIFY(reader.next().isNull());
    }

    void bufferMayGrowWhileOpen()
    {
        const QByteArray frame = frameBytes("grown");
        // 9 bytes hold the signature and a single byte of the length.
        QByteArray buffer = frame.left(9);
        {
            DataFrameReader reader(&buffer, DataFrame::DefaultMaxDataLength);
            QVERIFY(reader.next().isNull());
            buffer.append(frame.mid(9));
            // A null result is not final: the same reader must see bytes appended to the buffer
            // since its last call.
            QCOMPARE(reader.next().payload(), QByteArray("grown"));
        }
        QVERIFY(buffer.isEmpty());
    }

    void streamInChunks_data()
    {
        QTest::addColumn<int>("chunk");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("payloads");
        QTest::addColumn<QByteArray>("rest");

        const QByteArray large = QByteArray("0123456789").repeated(100);
        const QList<QByteArray> clean{"a", "", QByteArray("bc").repeated(100), large};
        QByteArray cleanStream;
        for (const QByteArray &payload : clean)
            cleanStream += frameBytes(payload);

        // Mixes the ways a stream can go wrong: leading garbage, a complete frame with a wrong
        // checksum, a signature broken off after 6 bytes, a negative length, and a tail without a
        // signature. Of that tail the last 7 bytes stay, "3456789", since they might be the start
        // of a signature.
        const QByteArray messy = "hello" + frameBytes("one") + frameHeader(2, 0) + "xx" + "DIDERA" + frameBytes("two")
                                 + frameHeader(-1, 0) + frameBytes(large) + "garbage without a signature 123456789";

        // The sizes lie around the 8-byte signature and the 16-byte header, so that cuts fall
        // inside and exactly at the end of both. 100000 delivers either stream in one piece.
        const QList<int> chunkSizes{1, 2, 7, 8, 15, 16, 17, 100, 100000};
        for (int chunk : chunkSizes) {
            QTest::addRow("clean, chunks of %d", chunk) << chunk << cleanStream << clean << QByteArray();
            QTest::addRow("messy, chunks of %d", chunk)
                << chunk << messy << QList<QByteArray>{"one", "two", large} << QByteArray("3456789");
        }
    }

    void streamInChunks()
    {
        QFETCH(int, chunk);
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, payloads);
        QFETCH(QByteArray, rest);

        // Keeps the complaints about the messy stream out of the test log; they are not compared
        // here.
        MessageCollector collector;
        QByteArray readerBuffer;
        QByteArray readFromBuffer;
        QList<QByteArray> viaReader;
        QList<QByteArray> viaReadFrom;
        for (qsizetype pos = 0; pos < stream.size(); pos += chunk) {
            readerBuffer.append(stream.mid(pos, chunk));
            readFromBuffer.append(stream.mid(pos, chunk));
            viaReader += readAllWithReader(&readerBuffer);
            viaReadFrom += readAllWithReadFrom(&readFromBuffer);
            // Whatever a peer sends, what stays is a frame start or at most 7 bytes.
            QVERIFY(readerBuffer.size() <= 7 || readerBuffer.startsWith("DIDERAZ:"));
            // Both ways must agree after each chunk, not just at the end, so that a caller could
            // take either at any point of the stream.
            QCOMPARE(readFromBuffer, readerBuffer);
        }
        QCOMPARE(viaReader, payloads);
        QCOMPARE(viaReadFrom, payloads);
        QCOMPARE(readerBuffer, rest);
    }
};

QTEST_GUILESS_MAIN(DataFrameReaderTest)
#include "DataFrameReaderTest.moc"
