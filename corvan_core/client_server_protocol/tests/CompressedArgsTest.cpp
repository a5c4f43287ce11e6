/*
 * Tests compression of argument bytes in the qCompress format: a four-byte big-endian length
 * followed by a zlib stream. Good data must come back exactly. Damaged, mislabelled or oversized
 * data must be refused with the output left as it was, which is why results start out as
 * "untouched". The helpers build inputs that qCompress would not produce, by pairing a stream with
 * another length or with a preset dictionary.
 */
#include "CompressedArgs.h"

#include "HexBytes.h"

#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

using client_server_protocol_impl::CompressedArgs;

namespace {

// Builds the length prefix, most significant byte first: 16 becomes 00 00 00 10.
QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator generator(7);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    return bytes;
}

// A zlib stream that needs a preset dictionary, which a payload cannot carry.
QByteArray streamWithDictionary(const QByteArray &data)
{
    z_stream stream{};
    deflateInit(&stream, Z_DEFAULT_COMPRESSION);
    // The dictionary has to be set after deflateInit and before the first deflate call. 10 is the
    // length of the word without its terminating zero.
    deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>("dictionary"), 10);
    // deflateBound is an upper limit, so one deflate call with Z_FINISH is enough. The buffer is
    // cut to the bytes really written afterwards.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return bigEndian32(quint32(data.size())) + out;
}

} // namespace

class CompressedArgsTest : public QObject
{
    Q_OBJECT

private slots:
    // What qCompress writes reads back exactly.
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");

        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("x");
        QTest::newRow("text") << QByteArray("abcabcabcabc").repeated(100);
        QTest::newRow("incompressible, beyond the first buffer") << randomBytes(300 * 1024);
        QTest::newRow("zeros, 5 MiB") << QByteArray(5 * 1024 * 1024, '\0');
    }

    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        const QByteArray compressed = CompressedArgs::compress(plain);
        // Level -1 is zlib's default. The output must equal qCompress byte for byte, not merely be
        // readable by it.
        QCOMPARE(compressed, qCompress(plain, -1));
        QByteArray result("untouched");
        QVERIFY(CompressedArgs::uncompress(compressed, &result));
        QCOMPARE(result, plain);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("compressed");

        const QByteArray plain = QByteArray("payload ").repeated(64);
        const QByteArray good = qCompress(plain);
        // Dropping the four length bytes leaves the bare stream, which the rows below join to
        // other lengths. The true length is 8 * 64 = 512, so 511 and 513 are the near misses.
        const QByteArray stream = good.mid(4);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("three bytes") << hex("000000");
        QTest::newRow("length without stream") << bigEndian32(quint32(plain.size()));
        // The stream ends in a four-byte checksum, so cutting five bytes also removes one byte of
        // compressed data.
        QTest::newRow("truncated stream") << good.left(good.size() - 5);
        QTest::newRow("garbage stream") << bigEndian32(16) + hex("0102030405060708");
        QTest::newRow("announced shorter than the stream") << bigEndian32(quint32(plain.size() - 1)) + stream;
        QTest::newRow("announced longer than the stream") << bigEndian32(quint32(plain.size() + 1)) + stream;
        QTest::newRow("bytes after the stream") << good + hex("00");
        QTest::newRow("empty data but a stream follows garbage") << bigEndian32(0) + hex("ff");
        QTest::newRow("preset dictionary") << streamWithDictionary(plain);
        // The cap is checked before anything is inflated or reserved.
        QTest::newRow("announced beyond the cap")
            << bigEndian32(quint32(CompressedArgs::MaxUncompressedSize + 1)) + qCompress(QByteArray()).mid(4);
        QTest::newRow("announced 4 GiB") << bigEndian32(0xffffffffu) + stream;
    }

    void refused()
    {
        QFETCH(QByteArray, compressed);
        QByteArray result("untouched");
        QVERIFY(!CompressedArgs::uncompress(compressed, &result));
        QCOMPARE(result, QByteArray("untouched"));
    }

    // A stream that inflates past its announced cap is cut at the cap
    // plus one byte: nothing beyond is produced or kept.
    void streamLongerThanTheCap()
    {
        // The announced length is exactly the cap and passes the length check, so the refusal has
        // to come while inflating. The last two checks show that the cap itself is still allowed.
        const QByteArray plain(CompressedArgs::MaxUncompressedSize + 1024, '\0');
        const QByteArray stream = qCompress(plain).mid(4);
        QByteArray result;
        QVERIFY(!CompressedArgs::uncompress(bigEndian32(quint32(CompressedArgs::MaxUncompressedSize)) + stream,
                                            &result));
        QVERIFY(result.isEmpty());
        QVERIFY(CompressedArgs::uncompress(qCompress(plain.left(CompressedArgs::MaxUncompressedSize)), &result));
        QCOMPARE(result.size(), CompressedArgs::MaxUncompressedSize);
    }
};

QTEST_GUILESS_MAIN(CompressedArgsTest)
#include "CompressedArgsTest.moc"
