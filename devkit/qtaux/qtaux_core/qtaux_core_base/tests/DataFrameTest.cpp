/*
 * Pins down the wire format of DataFrame and how it recovers from damaged input. A frame is the
 * 8-byte signature, the payload length and the checksum as little-endian 32-bit numbers, then the
 * payload. Writing is checked against bytes spelled out in hex, and reading against a table that
 * gives, for one readFrom call, the frame, the bytes left in the buffer and the exact messages
 * logged. Further tests cover payloads that keep their storage, checksums that overflow, and
 * frames that arrive in two parts.
 */
#include "ArgList.h"
#include "DataFrame.h"
#include "DataFrameTestUtil.h"

#include <QTest>

namespace {

QString garbageMessage(int index)
{
    // The messages are compared as whole strings, so the double spaces matter here and in the two
    // functions below.
    return QStringLiteral("critical: Data frame signature  DIDERAZ:  found at index %1  while expected at "
                          "zero index. All previous data will be ignored.")
        .arg(index);
}

QString lengthMessage(qint32 length)
{
    return QStringLiteral("critical: Invalid dataLength:  %1").arg(length);
}

QString checksumMessage(qint32 actual, qint32 expected)
{
    return QStringLiteral("critical: Wrong checksum:  %1 , while %2 expected").arg(actual).arg(expected);
}

// The signature, length 3, checksum 96354 and "abc". The checksum is (97 * 31 + 98) * 31 + 99 =
// 96354 = 0x00017862, stored as 62 78 01 00.
const QByteArray kAbcFrame = QByteArray::fromHex("4449444552415a3a" "03000000" "62780100" "616263");

} // namespace

class DataFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void toByteArray_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("abc") << QByteArray("abc") << kAbcFrame;
        QTest::newRow("empty") << QByteArray()
                               << QByteArray::fromHex("4449444552415a3a" "00000000" "00000000");
        QTest::newRow("byte ff counts as -1") << QByteArray("\xff", 1)
                                              << QByteArray::fromHex("4449444552415a3a" "01000000" "ffffffff" "ff");
        // Signed bytes make the sum negative: -128 * (31 * 31 + 31 + 1) = -127104 = 0xfffe0f80,
        // stored as 80 0f fe ff. Unsigned bytes would give a positive number.
        QTest::newRow("bytes 80 count as -128") << QByteArray(3, '\x80')
                                                << QByteArray::fromHex("4449444552415a3a" "03000000" "800ffeff" "808080");
    }

    void toByteArray()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, bytes);
        const DataFrame frame(payload);
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.payload(), payload);
        QCOMPARE(frame.toByteArray().toHex(), bytes.toHex());
        // Taken over, the payload gets the header in front: the same bytes.
        QCOMPARE(DataFrame(payload).toByteArray().toHex(), bytes.toHex());
        // Checked again because the temporary frame above was built from the same payload, and
        // putting the header in front must not disturb the bytes seen here.
        QCOMPARE(frame.payload(), payload);
    }

    // A large item travels from its list into the frame without being copied
    // again: the header and a message's type go into the list's headroom.
    void frameOfAnArgListKeepsItsBytesInPlace()
    {
        const QByteArray item(1048576, 'i');
        ArgList args;
        args.appendInt32(7);
        args.appendString(QStringLiteral("grows the list"));
        args.appendByteArray(item);
        QByteArray payload = args.bytes();
        // Drops the list's own hold on the bytes. As long as a QByteArray is shared, changing it
        // makes a copy first, and the addresses compared below would differ.
        args = ArgList();
        const char *items = payload.constData();
        payload.prepend("ty", 2);
        const QByteArray frame = DataFrame(std::move(payload)).toByteArray();
        // The first item now lies behind the 16-byte header and the 2 bytes of "ty", at the
        // address it had before either was added.
        QVERIFY(frame.constData() + DataFrame::HeaderSize + 2 == items);
        // The list takes 5 bytes for the number, 5 + 14 for the string and 5 in front of the large
        // item's own bytes.
        QCOMPARE(frame.size(), DataFrame::HeaderSize + 2 + 5 + 19 + 5 + item.size());
        QVERIFY(frame.endsWith(item));
    }

    void checksumWrapsAround_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint32>("checksum");
        QByteArray allBytes;
        for (int i = 0; i < 256; ++i)
            allBytes.append(char(i));
        // 1280 bytes are far more than 32 bits can hold without overflow, since the sum is
        // multiplied by 31 at each byte. It has to wrap modulo 2^32 and then be read as signed.
        QTest::newRow("all byte values five times") << allBytes.repeated(5) << qint32(1194525312);
        QTest::newRow("text twenty times") << QByteArray("Hello, frame!").repeated(20) << qint32(-967963008);
    }

    void checksumWrapsAround()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint32, checksum);
        // Ties the helper to fixed numbers as well. Other tests build their frames with it, so an
        // error shared by helper and DataFrame would otherwise go unnoticed.
        QCOMPARE(referenceChecksum(bytes), checksum);
        QCOMPARE(DataFrame::checksum(bytes), checksum);
    }

    void nullFrame()
    {
        const DataFrame frame;
        QVERIFY(frame.isNull());
        QVERIFY(frame.payload().isEmpty());
    }

    void readFrom_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<int>("maxDataLength");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("rest");
        QTest::addColumn<QStringList>("messages");

        const int max = DataFrame::DefaultMaxDataLength;
        const QByteArray abc = kAbcFrame;
        const QByteArray second = frameBytes("second payload");
        // Complete and well formed, but the stated checksum is one more than the real 96354.
        const QByteArray badAbc = frameHeader(3, 96355) + "abc";

        QTest::newRow("abc") << abc << max << false << QByteArray("abc") << QByteArray() << QStringList();
        QTest::newRow("empty payload") << frameBytes({}) << max << false << QByteArray() << QByteArray()
                                       << QStringList();
        // The limit is inclusive: 3 payload bytes pass with a maximum of 3.
        QTest::newRow("payload exactly max") << abc << 3 << false << QByteArray("abc") << QByteArray()
                                             << QStringList();
        QTest::newRow("empty buffer") << QByteArray() << max << true << QByteArray() << QByteArray() << QStringList();
        // An incomplete frame gives null, leaves the buffer as it was and logs nothing, wherever
        // it is cut: here inside the length, below after the header and one byte before the end.
        QTest::newRow("first 10 bytes") << abc.left(10) << max << true << QByteArray() << abc.left(10)
                                        << QStringList();
        QTest::newRow("header without payload") << abc.left(16) << max << true << QByteArray() << abc.left(16)
                                                << QStringList();
        QTest::newRow("one payload byte missing") << abc.chopped(1) << max << true << QByteArray()
                                                  << abc.chopped(1) << QStringList();
        QTest::newRow("two frames") << abc + second << max << false << QByteArray("abc") << second
                                    << QStringList();
        QTest::newRow("wrong checksum") << badAbc << max << true << QByteArray() << QByteArray()
                                        << QStringList{checksumMessage(96354, 96355)};
        // The call ends after dropping the bad frame instead of going on to the good one. The
        // shorter buffer tells the caller to call again.
        QTest::newRow("wrong checksum before good frame")
            << badAbc + second << max << true << QByteArray() << second
            << QStringList{checksumMessage(96354, 96355)};
        QTest::newRow("garbage before frame") << "12345" + abc << max << false << QByteArray("abc") << QByteArray()
                                              << QStringList{garbageMessage(5)};
        QTest::newRow("garbage before partial header")
            << "12345" + abc.left(12) << max << true << QByteArray() << abc.left(12)
            << QStringList{garbageMessage(5)};
        // The first 7 characters look like a signature but lack the colon. The search must not
        // skip past the real one, which starts at index 7.
        QTest::newRow("signature inside garbage")
            << QByteArray("DIDERAZDIDERAZ:") + abc.mid(8) << max << false << QByteArray("abc") << QByteArray()
            << QStringList{garbageMessage(7)};
        // The 8 bytes behind a false signature are searched as ordinary data.
        QTest::newRow("negative length") << frameHeader(-1, 0) + abc << max << false << QByteArray("abc")
                                         << QByteArray() << QStringList{lengthMessage(-1), garbageMessage(8)};
        // Only the signature of the refused header is dropped. The 4 bytes of length and 4 of
        // checksum behind it count as garbage, which puts the real frame at index 8.
        QTest::newRow("length above max") << frameHeader(max + 1, 0) + abc << max << false << QByteArray("abc")
                                          << QByteArray()
                                          << QStringList{lengthMessage(max + 1), garbageMessage(8)};
        // No signature follows, so of the 8 bytes behind the refused one the last 7 are kept, and
        // no garbage message is logged.
        QTest::newRow("smallest negative length")
            << frameHeader(std::numeric_limits<qint32>::min(), 0) << max << true << QByteArray()
            << frameHeader(std::numeric_limits<qint32>::min(), 0).right(7)
            << QStringList{lengthMessage(std::numeric_limits<qint32>::min())};
        // A frame longer than the caller allows stays refused after an
        // earlier false header in the same call.
        QTest::newRow("max kept after false header")
            << frameHeader(-1, 0) + abc << 2 << true << QByteArray() << abc.right(7)
            << QStringList{lengthMessage(-1), garbageMessage(8), lengthMessage(3)};
        // "DIDE" read as a length is far above the maximum.
        QTest::newRow("signature twice")
            << QByteArray("DIDERAZ:") + abc << max << false << QByteArray("abc") << QByteArray()
            << QStringList{lengthMessage(0x45444944)};
        // The last 7 of the 20 bytes stay, one less than a signature, because a signature could
        // begin there and be completed by later input.
        QTest::newRow("garbage without signature") << QByteArray("0123456789abcdefghij") << max << true
                                                   << QByteArray() << QByteArray("defghij") << QStringList();
        QTest::newRow("short garbage kept") << QByteArray("0123456") << max << true << QByteArray()
                                            << QByteArray("0123456") << QStringList();
        QTest::newRow("split signature kept") << QByteArray("xxxxxxxxxxDIDERAZ") << max << true << QByteArray()
                                              << QByteArray("DIDERAZ") << QStringList();
    }

    void readFrom()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(int, maxDataLength);
        QFETCH(bool, isNull);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, rest);
        QFETCH(QStringList, messages);

        MessageCollector collector;
        // Works on the fetched copy of the row's buffer, which is shortened in place and compared
        // with the rest below.
        const DataFrame frame = DataFrame::readFrom(&buffer, maxDataLength);
        QCOMPARE(frame.isNull(), isNull);
        QCOMPARE(frame.payload(), payload);
        QCOMPARE(buffer.toHex(), rest.toHex());
        QCOMPARE(collector.messages(), messages);
    }

    void frameCompletedByLaterBytes()
    {
        // 10 bytes end in the middle of the length field, so not even the size of the frame is
        // known yet.
        QByteArray buffer = kAbcFrame.left(10);
        QVERIFY(DataFrame::readFrom(&buffer, DataFrame::DefaultMaxDataLength).isNull());
        QCOMPARE(buffer, kAbcFrame.left(10));
        buffer.append(kAbcFrame.mid(10));
        const DataFrame frame = DataFrame::readFrom(&buffer, DataFrame::DefaultMaxDataLength);
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.payload(), QByteArray("abc"));
        QVERIFY(buffer.isEmpty());
    }

    void readsWhatItWrites_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("one byte") << 1;
        QTest::newRow("odd size") << 1001;
        QTest::newRow("one megabyte") << (1 << 20);
    }

    void readsWhatItWrites()
    {
        QFETCH(int, size);
        QByteArray payload(size, Qt::Uninitialized);
        // The bytes i * 7 alone would repeat every 256 positions. The slowly growing i / 251
        // shifts the pattern, so that misplaced blocks show.
        for (int i = 0; i < size; ++i)
            payload[i] = char(i * 7 + i / 251);
        QByteArray buffer = DataFrame(payload).toByteArray();
        QCOMPARE(buffer.size(), DataFrame::HeaderSize + size);
        // The payload's own size serves as the maximum, so each row also reads a frame exactly at
        // the limit.
        const DataFrame frame = DataFrame::readFrom(&buffer, size);
        QVERIFY(!frame.isNull());
        QCOMPARE(frame.payload(), payload);
        QVERIFY(buffer.isEmpty());
    }
};

QTEST_GUILESS_MAIN(DataFrameTest)
#include "DataFrameTest.moc"
