/*
 * Checks the length octets of an element in both directions. Encoding starts from a number and
 * must give the one form this side writes; decoding starts from bytes and also takes forms that
 * only a peer would send. Both ways of decoding are used, the one that leaves its input alone and
 * the one that removes the octets it read. Refused input must give a null length, leave the buffer
 * unchanged and log only for a complete but unsupported form.
 */
#include "Asn1Length.h"
#include "HexBytes.h"
#include "LogCapture.h"

#include <QTest>

class Asn1LengthTest : public QObject
{
    Q_OBJECT

private slots:
    void encoding_data()
    {
        QTest::addColumn<quint32>("value");
        QTest::addColumn<int>("octetCount");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero") << 0u << 0 << hex("00");
        // The largest length that fits in one octet. The octet count is 0 there, because it counts
        // only the octets after the first.
        QTest::newRow("127") << 127u << 0 << hex("7F");
        QTest::newRow("128") << 128u << 1 << hex("81 80");
        QTest::newRow("200") << 200u << 1 << hex("81 C8");
        QTest::newRow("255") << 255u << 1 << hex("81 FF");
        QTest::newRow("256") << 256u << 2 << hex("82 01 00");
        QTest::newRow("300") << 300u << 2 << hex("82 01 2C");
        QTest::newRow("65535") << 65535u << 2 << hex("82 FF FF");
        // Three octets would be enough for 01 00 00, but the encoder never writes that form.
        QTest::newRow("65536 takes four octets") << 65536u << 4 << hex("84 00 01 00 00");
        QTest::newRow("70000") << 70000u << 4 << hex("84 00 01 11 70");
        QTest::newRow("largest") << 0xFFFFFFFFu << 4 << hex("84 FF FF FF FF");
    }

    // Encodes in the expected form, and decoding gives the same length back,
    // taking exactly its octets off the front.
    void encoding()
    {
        QFETCH(quint32, value);
        QFETCH(int, octetCount);
        QFETCH(QByteArray, bytes);
        const Asn1Length length(value);
        QVERIFY(!length.isNull());
        QCOMPARE(length.octetCount(), octetCount);
        // value() is signed, so the largest row comes back as -1; the cast restores 4294967295 for
        // the comparison.
        QCOMPARE(quint32(length.value()), value);
        QCOMPARE(length.toByteArray().toHex(' '), bytes.toHex(' '));

        // Looks like the start of another element, so decoding that reads too far would give a
        // wrong value or a shorter remainder.
        const QByteArray tail = hex("04 01");
        const Asn1Length decoded = Asn1Length::fromByteArray(bytes + tail);
        QCOMPARE(decoded.octetCount(), octetCount);
        QCOMPARE(quint32(decoded.value()), value);
        QByteArray input = bytes + tail;
        QCOMPARE(quint32(Asn1Length::takeFromByteArray(&input).value()), value);
        QCOMPARE(input.toHex(' '), tail.toHex(' '));
    }

    void decodingOtherForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("octetCount");
        QTest::addColumn<int>("value");
        QTest::newRow("long form for a short value") << hex("81 05") << 1 << 5;
        QTest::newRow("two octets for a small value") << hex("82 00 05") << 2 << 5;
        QTest::newRow("three octets") << hex("83 01 00 00") << 3 << 65536;
        // Decodes without becoming null, so callers have to check for a negative value themselves,
        // as the element header reader does.
        QTest::newRow("four octets with top bit set read negative") << hex("84 80 00 00 00") << 4 << int(0x80000000u);
    }

    // Forms a peer may send that this side never writes: they decode, and
    // re-encode to the very same octets.
    void decodingOtherForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, octetCount);
        QFETCH(int, value);
        LogCapture log;
        const Asn1Length length = Asn1Length::fromByteArray(bytes);
        QCOMPARE(length.octetCount(), octetCount);
        QCOMPARE(length.value(), value);
        // The octet count is kept with the value: 82 00 05 must not shrink to 05 when written
        // again.
        QCOMPARE(length.toByteArray().toHex(' '), bytes.toHex(' '));
        QCOMPARE(log.lines(), QStringList());
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("logged");
        const QStringList none;
        // Lines are compared whole, so the two spaces before the number are part of the expected
        // text.
        auto unsupported = [](int count) {
            return QStringList{QStringLiteral("critical Unsupported Length octets number:  %1").arg(count)};
        };
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("indefinite form") << hex("80 02 01 05 00 00") << unsupported(0);
        QTest::newRow("five octets") << hex("85 00 00 00 00 01") << unsupported(5);
        QTest::newRow("127 octets") << (hex("FF") + QByteArray(127, '\0')) << unsupported(127);
        QTest::newRow("one of two octets present") << hex("82 01") << none;
        QTest::newRow("three of four octets present") << hex("84 00 00 01") << none;
        QTest::newRow("count byte alone") << hex("81") << none;
        // Truncation is found before the unsupported count, so nothing is logged, unlike the row
        // with all five octets present.
        QTest::newRow("five octets announced, four present") << hex("85 00 00 00 01") << none;
    }

    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, logged);
        LogCapture log;
        const Asn1Length length = Asn1Length::fromByteArray(bytes);
        QVERIFY(length.isNull());
        // -1 sets a null length apart from the one-octet form, whose count is 0.
        QCOMPARE(length.octetCount(), -1);
        QCOMPARE(length.value(), 0);
        QVERIFY(length.toByteArray().isEmpty());
        QByteArray input = bytes;
        QVERIFY(Asn1Length::takeFromByteArray(&input).isNull());
        QCOMPARE(input, bytes);
        // Each bytes value is decoded twice, once by each method, so each expected line appears
        // twice.
        QCOMPARE(log.lines(), logged + logged);
    }

    void defaultIsNull()
    {
        const Asn1Length length;
        QVERIFY(length.isNull());
        QVERIFY(length.toByteArray().isEmpty());
    }
};

QTEST_GUILESS_MAIN(Asn1LengthTest)
#include "Asn1LengthTest.moc"
