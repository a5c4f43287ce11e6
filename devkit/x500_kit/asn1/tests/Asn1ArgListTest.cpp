/*
 * Checks a list of encoded elements from both sides: the append methods that write it and the
 * parser and typed readers that take it apart. Qt Test runs each test slot once per row of the
 * slot whose name adds _data, so cases are added there and the checks stay in one place. Expected
 * bytes are written out by hand, not computed with the code under test. Tests that expect a
 * refusal first fill the output with a known value and then check that it survived. Byte arrays
 * are mostly compared as spaced hex, which keeps failure messages readable.
 */
#include "Asn1ArgList.h"
#include "HexBytes.h"
#include "LogCapture.h"

#include <QTest>

#include <functional>
#include <limits>

using Builder = std::function<void(Asn1ArgList &)>;
Q_DECLARE_METATYPE(Builder)

namespace {

// Turns fixture bytes into a list and aborts the whole run if they do not parse, so a mistake in a
// fixture cannot pass for a failed reader. Use it only for bytes that must be accepted; refusals
// are tested by calling fromByteArray directly.
Asn1ArgList parsed(const QByteArray &bytes)
{
    Asn1ArgList list;
    if (!Asn1ArgList::fromByteArray(bytes, &list))
        qFatal("fixture bytes are not a run of elements");
    return list;
}

// Encodes to the five octets 02 01 05 05 00, which is why the containers built around it show a
// length of 05.
Asn1ArgList integerAndNull()
{
    Asn1ArgList list;
    list.appendInteger(5);
    list.appendNull();
    return list;
}

// Lists every element whole, identifier and length included, as spaced hex. An unreadable index
// below size() aborts the run, because size() and element() would then disagree.
QList<QByteArray> elements(const Asn1ArgList &list)
{
    QList<QByteArray> result;
    for (qint64 i = 0; i < list.size(); ++i) {
        QByteArray element;
        if (!list.element(i, true, &element))
            qFatal("element of a parsed list is not readable");
        result.append(element.toHex(' '));
    }
    return result;
}

// Sends each literal through bytes and back, since toHex writes lower case: "04 01 4A" becomes "04
// 01 4a", the form that elements() returns.
QList<QByteArray> hexList(std::initializer_list<const char *> items)
{
    QList<QByteArray> result;
    for (const char *item : items)
        result.append(hex(item).toHex(' '));
    return result;
}

} // namespace

class Asn1ArgListTest : public QObject
{
    Q_OBJECT

private slots:
    void builders_data()
    {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QByteArray>("bytes");
        // The Builder parameter converts each lambda to the column's type. Every lambda has a type
        // of its own, which the column would refuse if it were streamed directly.
        auto row = [](const char *name, Builder build, const QByteArray &bytes) {
            QTest::newRow(name) << build << bytes;
        };
        row("true", [](Asn1ArgList &l) { l.appendBoolean(true); }, hex("01 01 FF"));
        row("false", [](Asn1ArgList &l) { l.appendBoolean(false); }, hex("01 01 00"));
        row("enumerated 2", [](Asn1ArgList &l) { l.appendEnumerated(2); }, hex("0A 01 02"));
        row("enumerated -1", [](Asn1ArgList &l) { l.appendEnumerated(-1); }, hex("0A 01 FF"));
        // 300 is 0x012C, so the contents take two octets.
        row("enumerated 300", [](Asn1ArgList &l) { l.appendEnumerated(300); }, hex("0A 02 01 2C"));
        row("null", [](Asn1ArgList &l) { l.appendNull(); }, hex("05 00"));
        row("empty octet string", [](Asn1ArgList &l) { l.appendOctetString(QByteArray()); }, hex("04 00"));
        row("octet string", [](Asn1ArgList &l) { l.appendOctetString(hex("00 FF 30")); }, hex("04 03 00 FF 30"));
        row("text", [](Asn1ArgList &l) { l.appendOctetString(QStringLiteral("dc=x")); }, hex("04 04 64 63 3D 78"));
        // One character but two octets, C3 A9. The length must be counted after the conversion to
        // UTF-8, not from the string.
        row("text counts UTF-8 octets", [](Asn1ArgList &l) { l.appendOctetString(QStringLiteral("\u00e9")); },
            hex("04 02 C3 A9"));
        // Lengths up to 127 fit in a single octet. 200 needs the long form: 81 announces one
        // length octet, C8 is 200.
        row("octet string of 200", [](Asn1ArgList &l) { l.appendOctetString(QByteArray(200, 'a')); },
            hex("04 81 C8") + QByteArray(200, 'a'));
        row("octet string of 300", [](Asn1ArgList &l) { l.appendOctetString(QByteArray(300, 'a')); },
            hex("04 82 01 2C") + QByteArray(300, 'a'));
        // 70000 is 0x011170 and would fit in three octets, but the encoder goes from two straight
        // to four, hence the leading 00.
        row("octet string of 70000", [](Asn1ArgList &l) { l.appendOctetString(QByteArray(70000, 'a')); },
            hex("04 84 00 01 11 70") + QByteArray(70000, 'a'));
        row("empty sequence", [](Asn1ArgList &l) { l.appendSequence(Asn1ArgList()); }, hex("30 00"));
        row("sequence", [](Asn1ArgList &l) { l.appendSequence(integerAndNull()); }, hex("30 05 02 01 05 05 00"));
        row("set", [](Asn1ArgList &l) { l.appendSet(integerAndNull()); }, hex("31 05 02 01 05 05 00"));
        // A list argument gives a constructed element: 0x80 for the class, 0x20 for constructed,
        // plus 3 makes A3.
        row("context constructed 3", [](Asn1ArgList &l) { l.appendContextSpecific(3, integerAndNull()); },
            hex("A3 05 02 01 05 05 00"));
        // 31 no longer fits beside the class bits, as all five low bits set mean that the number
        // follows. BF is that marker and 1F the number; the last 00 is the length of the empty
        // list.
        row("context constructed 31", [](Asn1ArgList &l) { l.appendContextSpecific(31, Asn1ArgList()); },
            hex("BF 1F 00"));
        // A string argument gives a primitive element, so the 0x20 bit stays clear and the
        // identifier is 80 rather than A0.
        row("context primitive 0 ASCII", [](Asn1ArgList &l) { l.appendContextSpecific(0, QStringLiteral("secret")); },
            hex("80 06 73 65 63 72 65 74"));
        row("context primitive 0 UTF-8",
            [](Asn1ArgList &l) { l.appendContextSpecific(0, QStringLiteral("secr\u00e9t")); },
            hex("80 07 73 65 63 72 C3 A9 74"));
        row("context primitive 7 empty", [](Asn1ArgList &l) { l.appendContextSpecific(7, QString()); },
            hex("87 00"));
        // The inner sequence is seven octets with its own header, so the outer length is 07 and
        // not 05.
        row("nested two levels",
            [](Asn1ArgList &l) {
                Asn1ArgList inner;
                inner.appendSequence(integerAndNull());
                l.appendSet(inner);
            },
            hex("31 07 30 05 02 01 05 05 00"));
    }

    // Each builder appends exactly one element, after whatever the list
    // held, and the result parses back as the same run of elements.
    void builders()
    {
        QFETCH(Builder, build);
        QFETCH(QByteArray, bytes);
        Asn1ArgList single;
        build(single);
        QCOMPARE(single.size(), 1);
        QCOMPARE(single.toByteArray().toHex(' '), bytes.toHex(' '));

        // The element now sits between two others. A builder that overwrote its predecessor, or
        // wrote a wrong length, would change the size or the element found at index 1.
        Asn1ArgList list;
        list.appendNull();
        build(list);
        list.appendBoolean(true);
        QCOMPARE(list.size(), 3);
        QByteArray second;
        QVERIFY(list.element(1, true, &second));
        QCOMPARE(second.toHex(' '), bytes.toHex(' '));

        // Parsing the joined bytes must find the same boundaries that the list kept while it was
        // being built.
        Asn1ArgList reparsed;
        QVERIFY(Asn1ArgList::fromByteArray(list.toByteArray(), &reparsed));
        QCOMPARE(elements(reparsed), elements(list));
    }

    void integers_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("0") << 0 << hex("00");
        QTest::newRow("3") << 3 << hex("03");
        QTest::newRow("127") << 127 << hex("7F");
        // 0x80 alone would read as -128, so a leading 00 keeps the value positive. The same step
        // returns at 32768 and 8388608.
        QTest::newRow("128") << 128 << hex("00 80");
        QTest::newRow("200") << 200 << hex("00 C8");
        QTest::newRow("255") << 255 << hex("00 FF");
        QTest::newRow("256") << 256 << hex("01 00");
        QTest::newRow("1000") << 1000 << hex("03 E8");
        QTest::newRow("32767") << 32767 << hex("7F FF");
        QTest::newRow("32768") << 32768 << hex("00 80 00");
        QTest::newRow("65535") << 65535 << hex("00 FF FF");
        QTest::newRow("8388607") << 8388607 << hex("7F FF FF");
        QTest::newRow("8388608") << 8388608 << hex("00 80 00 00");
        QTest::newRow("largest") << std::numeric_limits<int>::max() << hex("7F FF FF FF");
        QTest::newRow("-1") << -1 << hex("FF");
        QTest::newRow("-128") << -128 << hex("80");
        // The negative counterpart: 7F alone would read as 127, so FF goes in front to carry the
        // sign. -128 still fits in the single octet 80.
        QTest::newRow("-129") << -129 << hex("FF 7F");
        QTest::newRow("-256") << -256 << hex("FF 00");
        QTest::newRow("-32768") << -32768 << hex("80 00");
        QTest::newRow("-32769") << -32769 << hex("FF 7F FF");
        QTest::newRow("-8388608") << -8388608 << hex("80 00 00");
        QTest::newRow("-8388609") << -8388609 << hex("FF 7F FF FF");
        QTest::newRow("smallest") << std::numeric_limits<int>::min() << hex("80 00 00 00");
    }

    // Minimal two's complement for INTEGER and ENUMERATED alike; each reads
    // back as the value, and only through the reader of its own type.
    void integers()
    {
        QFETCH(int, value);
        QFETCH(QByteArray, contents);
        // An int needs at most four content octets, so the length always fits the one-octet form.
        const QByteArray length(1, char(contents.size()));

        Asn1ArgList list;
        list.appendInteger(value);
        list.appendEnumerated(value);
        // The two elements may differ only in their identifiers, 02 and 0A; length and contents
        // must match.
        QCOMPARE(list.toByteArray().toHex(' '),
                 (hex("02") + length + contents + hex("0A") + length + contents).toHex(' '));

        int integer = 0;
        int enumerated = 0;
        QVERIFY(list.readInteger(0, &integer));
        QVERIFY(list.readEnumerated(1, &enumerated));
        QCOMPARE(integer, value);
        QCOMPARE(enumerated, value);

        // 4711 is not a value of any row, so a reader that wrote to its output before checking the
        // type would be noticed.
        int untouched = 4711;
        QVERIFY(!list.readEnumerated(0, &untouched));
        QVERIFY(!list.readInteger(1, &untouched));
        QCOMPARE(untouched, 4711);
    }

    void integersFromPeer_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("value");
        QTest::newRow("one octet FF is -1") << hex("02 01 FF") << true << -1;
        // Repeated sign octets are not minimal and the builders never write them, but a peer may.
        // Sign extension has to give -1 for one, two or four octets of FF.
        QTest::newRow("two octets FF FF is -1") << hex("02 02 FF FF") << true << -1;
        QTest::newRow("four octets FF is -1") << hex("02 04 FF FF FF FF") << true << -1;
        QTest::newRow("three octets") << hex("02 03 01 00 00") << true << 65536;
        QTest::newRow("leading zero octets") << hex("02 04 00 00 00 05") << true << 5;
        // The value 42 (2A) sits behind a two-octet length, so the reader has to find the contents
        // by the decoded header size and not at a fixed offset of 2.
        QTest::newRow("length in long form") << hex("02 81 01 2A") << true << 42;
        QTest::newRow("no octets") << hex("02 00") << false << 0;
        // The value would be 1, which fits an int, but more than four content octets are refused
        // whatever they hold.
        QTest::newRow("five octets") << hex("02 05 00 00 00 00 01") << false << 0;
        // 22 is the INTEGER identifier 02 with the constructed bit 0x20 set. The number alone is
        // not enough for a match, as the next two rows show for the class bits.
        QTest::newRow("constructed INTEGER") << hex("22 01 05") << false << 0;
        QTest::newRow("context-specific") << hex("82 01 05") << false << 0;
        QTest::newRow("application") << hex("42 01 05") << false << 0;
        QTest::newRow("OCTET STRING") << hex("04 01 05") << false << 0;
    }

    void integersFromPeer()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(int, value);
        // Even the unreadable rows are complete elements and must parse here; the refusal under
        // test belongs to the typed reader.
        const Asn1ArgList list = parsed(bytes);
        int result = 4711;
        QCOMPARE(list.readInteger(0, &result), readable);
        QCOMPARE(result, readable ? value : 4711);
    }

    void octetStrings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QByteArray>("octets");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << hex("04 03 75 69 64") << true << QByteArray("uid") << QStringLiteral("uid");
        QTest::newRow("UTF-8") << hex("04 04 4D C3 BC 6C") << true << hex("4D C3 BC 6C") << QStringLiteral("M\u00fcl");
        // An empty string is a successful read with an empty result, so the output must be
        // overwritten, unlike in the refused rows.
        QTest::newRow("empty") << hex("04 00") << true << QByteArray() << QString();
        // FF is not valid UTF-8. The octets must come back unchanged, while the text is whatever
        // QString::fromUtf8 makes of them.
        QTest::newRow("binary") << hex("04 02 00 FF") << true << hex("00 FF") << QString::fromUtf8(hex("00 FF"));
        QTest::newRow("context-specific") << hex("80 03 75 69 64") << false << QByteArray() << QString();
        // 24 is the constructed form of OCTET STRING, with the text in an inner element. The
        // reader refuses it instead of joining the pieces.
        QTest::newRow("constructed") << hex("24 05 04 03 75 69 64") << false << QByteArray() << QString();
        QTest::newRow("INTEGER") << hex("02 01 05") << false << QByteArray() << QString();
    }

    void octetStrings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(QByteArray, octets);
        QFETCH(QString, text);
        // The leading NULL moves the element to index 1, so the readers have to step over another
        // element first.
        const Asn1ArgList list = parsed(hex("05 00") + bytes);
        QByteArray readOctets("untouched");
        QString readText(QStringLiteral("untouched"));
        // The two calls pick different overloads, raw octets and decoded text, which must agree on
        // what is readable.
        QCOMPARE(list.readOctetString(1, &readOctets), readable);
        QCOMPARE(list.readOctetString(1, &readText), readable);
        QCOMPARE(readOctets.toHex(' '), (readable ? octets : QByteArray("untouched")).toHex(' '));
        QCOMPARE(readText, readable ? text : QStringLiteral("untouched"));
    }

    void constructedReaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QList<QByteArray>>("inner");
        QTest::newRow("sequence") << hex("30 06 02 01 05 04 01 41") << true << false
                                  << hexList({"02 01 05", "04 01 41"});
        QTest::newRow("set") << hex("31 06 02 01 05 04 01 41") << false << true << hexList({"02 01 05", "04 01 41"});
        QTest::newRow("empty sequence") << hex("30 00") << true << false << QList<QByteArray>();
        // Only one level is opened: the inner sequence comes back as one element with its header
        // and is not flattened into an integer and a null.
        QTest::newRow("nested sequence stays whole") << hex("30 07 30 05 02 01 05 05 00") << true << false
                                                     << hexList({"30 05 02 01 05 05 00"});
        // The outer element is complete, its three content octets being present, so the outer
        // parse succeeds. Inside, 02 05 announces five octets and only one follows, which makes
        // readSequence refuse.
        QTest::newRow("inner element cut short") << hex("30 03 02 05 00") << false << false << QList<QByteArray>();
        QTest::newRow("inner end-of-contents") << hex("30 02 00 00") << false << false << QList<QByteArray>();
        // 10 is the SEQUENCE number 16 without the constructed bit, so neither reader may take it
        // although the contents would parse.
        QTest::newRow("primitive sequence tag") << hex("10 03 02 01 05") << false << false << QList<QByteArray>();
        QTest::newRow("context constructed") << hex("A3 03 02 01 05") << false << false << QList<QByteArray>();
    }

    // A SEQUENCE or SET reads as the list of its elements, only through its
    // own reader and only when its contents are complete elements.
    void constructedReaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, sequence);
        QFETCH(bool, set);
        QFETCH(QList<QByteArray>, inner);
        const Asn1ArgList list = parsed(bytes);
        const Asn1ArgList untouched = parsed(hex("05 00"));

        // Both targets start with a single NULL, which must still be there when the reader refuses
        // and be gone when it accepts.
        Asn1ArgList asSequence = untouched;
        QCOMPARE(list.readSequence(0, &asSequence), sequence);
        QCOMPARE(elements(asSequence), sequence ? inner : elements(untouched));
        Asn1ArgList asSet = untouched;
        QCOMPARE(list.readSet(0, &asSet), set);
        QCOMPARE(elements(asSet), set ? inner : elements(untouched));
    }

    void elementAccess_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("whole");
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("first") << qint64(0) << true << hex("02 01 05") << hex("05");
        QTest::newRow("context-specific [0]") << qint64(1) << true << hex("A0 03 04 01 41") << hex("04 01 41");
        // The header is three octets here, 04 81 80, and the contents are the 128 octets after it.
        QTest::newRow("long-form length") << qint64(2) << true << (hex("04 81 80") + QByteArray(128, 'x'))
                                          << QByteArray(128, 'x');
        QTest::newRow("empty contents") << qint64(3) << true << hex("05 00") << QByteArray();
        // The fixture holds four elements, so 4 is the first index past the end.
        QTest::newRow("past the end") << qint64(4) << false << QByteArray() << QByteArray();
        QTest::newRow("negative") << qint64(-1) << false << QByteArray() << QByteArray();
    }

    void elementAccess()
    {
        QFETCH(qint64, index);
        QFETCH(bool, found);
        QFETCH(QByteArray, whole);
        QFETCH(QByteArray, contents);
        const Asn1ArgList list = parsed(hex("02 01 05 A0 03 04 01 41 04 81 80") + QByteArray(128, 'x') + hex("05 00"));
        QByteArray readWhole("untouched");
        QByteArray readContents("untouched");
        // The flag chooses between the element with its header (true) and its contents alone
        // (false). Whether the index is found must not depend on it.
        QCOMPARE(list.element(index, true, &readWhole), found);
        QCOMPARE(list.element(index, false, &readContents), found);
        QCOMPARE(readWhole.toHex(' '), (found ? whole : QByteArray("untouched")).toHex(' '));
        QCOMPARE(readContents.toHex(' '), (found ? contents : QByteArray("untouched")).toHex(' '));

        int integer = 4711;
        QByteArray octets("untouched");
        Asn1ArgList inner = parsed(hex("05 00"));
        // Typed readers must refuse a missing index too. The outputs are shared between calls, so
        // a single check at the end covers every reader that writes to them.
        if (!found) {
            QVERIFY(!list.readInteger(index, &integer));
            QVERIFY(!list.readEnumerated(index, &integer));
            QVERIFY(!list.readOctetString(index, &octets));
            QVERIFY(!list.readSequence(index, &inner));
            QVERIFY(!list.readSet(index, &inner));
            QCOMPARE(integer, 4711);
            QCOMPARE(octets, QByteArray("untouched"));
            QCOMPARE(inner.size(), 1);
        }
    }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QList<QByteArray>>("parts");
        QTest::addColumn<QStringList>("logged");
        const QStringList none;
        // Fills the parts column of refused rows; parsing() looks at that column only when a run
        // is accepted.
        const QList<QByteArray> refused;
        QTest::newRow("empty") << QByteArray() << true << QList<QByteArray>() << none;
        QTest::newRow("two elements") << hex("02 01 05 04 00") << true << hexList({"02 01 05", "04 00"}) << none;
        // Number 0 is refused only in the universal class, where it marks end-of-contents. 80 and
        // A0 are context-specific and are ordinary elements.
        QTest::newRow("context-specific [0] elements") << hex("80 00 A0 02 80 00") << true
                                                       << hexList({"80 00", "A0 02 80 00"}) << none;
        // 9F 7F is context-specific primitive 127 with one content octet, 41. 7F 1F is application
        // constructed 31 with length 00, so here 7F is an identifier and not a number.
        QTest::newRow("application and high tag numbers") << hex("61 00 9F 7F 01 41 7F 1F 00") << true
                                                          << hexList({"61 00", "9F 7F 01 41", "7F 1F 00"}) << none;
        // 01 00 00 is 65536. Three length octets are accepted when read, although the encoder
        // itself would write four.
        QTest::newRow("three length octets") << (hex("04 83 01 00 00") + QByteArray(65536, 'z')) << true
                                             << QList<QByteArray>{(hex("04 83 01 00 00") + QByteArray(65536, 'z'))
                                                                      .toHex(' ')}
                                             << none;
        QTest::newRow("last element one octet short") << hex("02 01 05 04 02 41") << false << refused << none;
        QTest::newRow("trailing identifier") << hex("02 01 05 04") << false << refused << none;
        // 82 announces two length octets and only one is left.
        QTest::newRow("trailing partial length") << hex("02 01 05 04 82 01") << false << refused << none;
        QTest::newRow("end-of-contents marker") << hex("02 01 05 00 00") << false << refused << none;
        QTest::newRow("tag number above 127") << hex("9F 81 00 00") << false << refused << none;
        // The length is 2147483647 with one octet present. Adding the six header octets in a
        // 32-bit int would overflow, so the bounds check has to work in a wider type.
        QTest::newRow("length above the bytes present") << hex("04 84 7F FF FF FF 41") << false << refused << none;
        // FF FF FF FE reads as -2 in a signed 32-bit length. It is refused without a log line,
        // unlike the two unsupported length forms below.
        QTest::newRow("length reading negative") << hex("04 84 FF FF FF FE 41") << false << refused << none;
        // 80 announces zero length octets, which is the indefinite form. The bytes are well formed
        // BER up to the closing 00 00, but this layer logs the form and refuses it.
        QTest::newRow("indefinite length") << hex("30 80 02 01 05 00 00") << false << refused
                                           << QStringList{QStringLiteral("critical Unsupported Length octets number:  0")};
        QTest::newRow("five length octets") << hex("04 85 00 00 00 00 01 41") << false << refused
                                            << QStringList{QStringLiteral("critical Unsupported Length octets number:  5")};
    }

    // A run parses only when it consists exactly of complete elements;
    // a refused run leaves the target as it was.
    void parsing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QList<QByteArray>, parts);
        QFETCH(QStringList, logged);
        // Has to exist before the parse so that the messages it causes are collected.
        LogCapture log;
        // Starting with a BOOLEAN shows both outcomes: an accepted run replaces the old elements
        // instead of adding to them, and a refused one leaves them in place.
        Asn1ArgList list = parsed(hex("01 01 FF"));
        QCOMPARE(Asn1ArgList::fromByteArray(bytes, &list), accepted);
        QCOMPARE(log.lines(), logged);
        if (accepted) {
            QCOMPARE(elements(list), parts);
            // The octets are kept as received, so a length in a longer form than needed is not
            // rewritten.
            QCOMPARE(list.toByteArray(), bytes);
        } else {
            QCOMPARE(list.toByteArray().toHex(' '), hex("01 01 FF").toHex(' '));
            QCOMPARE(list.size(), 1);
        }
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_GUILESS_MAIN(Asn1ArgListTest)
#include "Asn1ArgListTest.moc"
