/*
 * Checks identifier octets against tags in both directions, around the step at number 31 where a
 * second octet begins. Tags that can be encoded must survive the round trip and take only their
 * own octets from the buffer. Numbers out of range encode to nothing, and refused bytes give a
 * null tag with the buffer unchanged. The last tests fix what equality compares and the shared
 * SEQUENCE octets.
 */
#include "Asn1Tag.h"
#include "HexBytes.h"

#include <QTest>

Q_DECLARE_METATYPE(Asn1Tag)

class Asn1TagTest : public QObject
{
    Q_OBJECT

private slots:
    void identifierOctets_data()
    {
        QTest::addColumn<Asn1Tag>("tag");
        QTest::addColumn<QByteArray>("bytes");
        const int context = Asn1Tag::ContextSpecific;
        QTest::newRow("BOOLEAN") << Asn1Tag::Boolean << hex("01");
        QTest::newRow("INTEGER") << Asn1Tag::Integer << hex("02");
        QTest::newRow("OCTET STRING") << Asn1Tag::OctetString << hex("04");
        QTest::newRow("NULL") << Asn1Tag::Null << hex("05");
        QTest::newRow("ENUMERATED") << Asn1Tag::Enumerated << hex("0A");
        QTest::newRow("SEQUENCE") << Asn1Tag::Sequence << hex("30");
        QTest::newRow("SET") << Asn1Tag::Set << hex("31");
        QTest::newRow("context primitive 0") << Asn1Tag(context, 0, 0) << hex("80");
        QTest::newRow("context primitive 7") << Asn1Tag(context, 0, 7) << hex("87");
        QTest::newRow("context constructed 3") << Asn1Tag(context, 1, 3) << hex("A3");
        // The last number with one octet: 0x80, 0x20 and 30 (1E) make BE. At 31 the low five bits
        // would all be set, which announces a second octet.
        QTest::newRow("context constructed 30") << Asn1Tag(context, 1, 30) << hex("BE");
        QTest::newRow("context constructed 31") << Asn1Tag(context, 1, 31) << hex("BF 1F");
        QTest::newRow("context primitive 127") << Asn1Tag(context, 0, 127) << hex("9F 7F");
        QTest::newRow("application constructed 1") << Asn1Tag(Asn1Tag::Application, 1, 1) << hex("61");
        QTest::newRow("application primitive 10") << Asn1Tag(Asn1Tag::Application, 0, 10) << hex("4A");
        QTest::newRow("private constructed 30") << Asn1Tag(Asn1Tag::Private, 1, 30) << hex("FE");
        // Universal primitive adds no class or form bits, so the first octet is the bare marker
        // 1F; 64 is 100 in hex.
        QTest::newRow("universal 100") << Asn1Tag(Asn1Tag::Universal, 0, 100) << hex("1F 64");
    }

    // Every identifier encodes to its octets and decodes back from them,
    // taking exactly those octets off the front.
    void identifierOctets()
    {
        QFETCH(Asn1Tag, tag);
        QFETCH(QByteArray, bytes);
        QCOMPARE(tag.toByteArray().toHex(' '), bytes.toHex(' '));

        // The extra NULL element must remain whole, which shows that one octet is removed for low
        // numbers and two for high ones.
        QByteArray input = bytes + hex("05 00");
        const Asn1Tag decoded = Asn1Tag::takeFromByteArray(&input);
        QVERIFY(!decoded.isNull());
        QCOMPARE(decoded.tagClass(), tag.tagClass());
        QCOMPARE(decoded.constructed(), tag.constructed());
        QCOMPARE(decoded.number(), tag.number());
        QCOMPARE(input.toHex(' '), hex("05 00").toHex(' '));
    }

    void numbersWithoutIdentifier_data()
    {
        QTest::addColumn<int>("number");
        // The first number that needs more than seven bits, and so a third octet. Encoding gives
        // an empty array instead of a truncated number.
        QTest::newRow("128") << 128;
        QTest::newRow("1000") << 1000;
        QTest::newRow("negative") << -1;
    }

    void numbersWithoutIdentifier()
    {
        QFETCH(int, number);
        QVERIFY(Asn1Tag(Asn1Tag::ContextSpecific, 1, number).toByteArray().isEmpty());
    }

    void refusedIdentifiers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("end-of-contents marker") << hex("00 00");
        QTest::newRow("high form without second octet") << hex("BF");
        // The top bit of 81 says that the number goes on in another octet, which is refused even
        // though that octet is present.
        QTest::newRow("high form needing a third octet") << hex("BF 81 00 00");
        // 5 belongs in the single octet 85, so the two-octet spelling is refused; each number has
        // one accepted form.
        QTest::newRow("high form for number 5") << hex("9F 05 01 41");
        QTest::newRow("high form for number 0") << hex("1F 00 00");
    }

    void refusedIdentifiers()
    {
        QFETCH(QByteArray, bytes);
        QByteArray input = bytes;
        const Asn1Tag tag = Asn1Tag::takeFromByteArray(&input);
        QVERIFY(tag.isNull());
        // The fields must equal those of a default tag, so nothing from a partly decoded
        // identifier leaks out.
        QCOMPARE(tag.tagClass(), -1);
        QCOMPARE(tag.constructed(), -1);
        QCOMPARE(tag.number(), 0);
        QCOMPARE(input, bytes);
    }

    void equalityIgnoresNullFlag()
    {
        // The left tag is null and the right one is not, yet they are equal. Use isNull() to
        // detect a failed decode, not a comparison.
        QVERIFY(Asn1Tag() == Asn1Tag(-1, -1, 0));
        QVERIFY(Asn1Tag(2, 0, 3) == Asn1Tag(2, 0, 3));
        QVERIFY(Asn1Tag(2, 0, 3) != Asn1Tag(2, 1, 3));
        QVERIFY(Asn1Tag(2, 0, 3) != Asn1Tag(1, 0, 3));
        QVERIFY(Asn1Tag::Integer != Asn1Tag::Enumerated);
    }

    void sequenceIdentifier()
    {
        // SEQUENCE is number 16 (10) with the constructed bit 0x20, giving 30.
        QCOMPARE(Asn1Tag::sequenceIdentifier(), hex("30"));
    }
};

QTEST_GUILESS_MAIN(Asn1TagTest)
#include "Asn1TagTest.moc"
