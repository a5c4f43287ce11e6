/*
 * Feeds hand-written BER octets to LDAPMessage::createFromByteArray and checks the object, or the
 * lack of one, that comes back, along with what is logged on the way. The octets start at the
 * message id: the header of the outer SEQUENCE of an LDAP message is not part of them. There are
 * three outcomes: a usable response, a null message, and an empty pointer. Every test function
 * takes its rows from the slot of the same name with _data, and sets up a LogCapture before
 * decoding, so that an unexpected log line fails the row.
 */
#include "HexBytes.h"
#include "LDAPMessageBindResponse.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LogCapture.h"

#include <QDebug>
#include <QTest>

using namespace ldap_impl;

namespace {

// How the log shows a byte array: Qt's quoted, escaped form.
QString quoted(const QByteArray &bytes)
{
    QString text;
    // QDebug writes a space after what it streams; trimmed() takes it off so that the text can be
    // joined to others in an expected line.
    QDebug(&text) << bytes;
    return text.trimmed();
}

// The entry as lines a row can spell out: the DN, then "type: value,
// value" per attribute with the values in hex.
QStringList describe(const LdapEntry &entry)
{
    QStringList lines{entry.objectName()};
    for (const LdapAttribute &attribute : entry.attributes()) {
        // An attribute without values still gets its line: joining an empty list gives an empty
        // text, so cn without values reads "cn: " with the space kept.
        QStringList values;
        for (const QByteArray &value : attribute.values())
            values.append(QString::fromLatin1(value.toHex(' ')));
        lines.append(attribute.type() + QStringLiteral(": ") + values.join(QStringLiteral(", ")));
    }
    return lines;
}

} // namespace

class LDAPMessageResponseTest : public QObject
{
    Q_OBJECT

private slots:
    void results_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("messageId");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QString>("diagnostic");
        // Read from the left, 02 01 01 is the message id 1, 61 07 the header of a response of
        // seven octets, 0A 01 00 the result code 0, and each 04 00 an empty text, first the
        // matched DN, then the diagnostic message. 61 is 0x60, the application class with the
        // constructed bit, plus the operation number 1; likewise 65 gives 5 and 6F gives 15.
        QTest::addRow("bind success") << hex("02 01 01 61 07 0A 01 00 04 00 04 00") << 1 << 1 << 0 << "" << "";
        // The length 1A is 26: 3 octets of code, 2 of empty DN and 2 + 19 of message. Changing a
        // text means adjusting both its own length and this outer one. The code 31 is hexadecimal
        // for 49.
        QTest::addRow("bind invalid credentials")
            << hex("02 01 01 61 1A 0A 01 31 04 00 04 13 69 6E 76 61 6C 69 64 20 63 72 65 64 65 6E 74 69 61 6C 73")
            << 1 << 1 << 49 << "" << "invalid credentials";
        QTest::addRow("search done with matched DN")
            << hex("02 01 02 65 18 0A 01 20 04 04 64 63 3D 78 04 0D 6E 6F 20 73 75 63 68 20 65 6E 74 72 79") << 5
            << 2 << 32 << "dc=x" << "no such entry";
        QTest::addRow("modify") << hex("02 01 03 67 07 0A 01 00 04 00 04 00") << 7 << 3 << 0 << "" << "";
        QTest::addRow("add refused")
            << hex("02 01 04 69 0D 0A 01 44 04 00 04 06 65 78 69 73 74 73") << 9 << 4 << 68 << "" << "exists";
        QTest::addRow("delete") << hex("02 01 05 6B 07 0A 01 42 04 00 04 00") << 11 << 5 << 66 << "" << "";
        QTest::addRow("modify DN") << hex("02 01 06 6D 07 0A 01 00 04 00 04 00") << 13 << 6 << 0 << "" << "";
        QTest::addRow("compare true") << hex("02 01 07 6F 07 0A 01 06 04 00 04 00") << 15 << 7 << 6 << "" << "";
        QTest::addRow("compare false") << hex("02 01 07 6F 07 0A 01 05 04 00 04 00") << 15 << 7 << 5 << "" << "";
        // The referral, A3, lies within the 28 octets of the response, after the three parts of
        // the result. It must neither spoil the result nor be logged.
        QTest::addRow("referral is not read")
            << hex("02 01 02 65 1C 0A 01 0A 04 00 04 00 A3 13 04 11 6C 64 61 70 3A 2F 2F 6F 74 68 65 72 2F 64 63 3D 78")
            << 5 << 2 << 10 << "" << "";
        QTest::addRow("server credentials are not read")
            << hex("02 01 01 61 0B 0A 01 0E 04 00 04 00 87 02 01 02") << 1 << 1 << 14 << "" << "";
        // Here the extra element stands beside the response, not within it: the length 07 ends the
        // response before A0. It is passed over because it is complete; a lone A0 in
        // noMessage_data loses the whole message.
        QTest::addRow("controls after the response are not read")
            << hex("02 01 01 61 07 0A 01 00 04 00 04 00 A0 09 30 07 04 05 31 2E 32 2E 33") << 1 << 1 << 0 << ""
            << "";
        QTest::addRow("UTF-8 texts")
            << hex("02 01 01 61 1C 0A 01 35 04 05 6F 75 3D C3 A9 04 10 6E 6F 6E 20 C3 A8 20 70 6F 73 73 69 62 69 6C 65")
            << 1 << 1 << 53 << QStringLiteral("ou=\u00e9") << QStringLiteral("non \u00e8 possibile");
        QTest::addRow("two-octet message id") << hex("02 02 01 2C 65 07 0A 01 00 04 00 04 00") << 5 << 300 << 0 << ""
                                              << "";
        QTest::addRow("three-octet message id") << hex("02 03 01 00 00 65 07 0A 01 00 04 00 04 00") << 5 << 65536
                                                << 0 << "" << "";
        // 7F FF FF FF is 2147483647, the largest value a 32-bit int holds.
        QTest::addRow("four-octet message id") << hex("02 04 7F FF FF FF 65 07 0A 01 00 04 00 04 00") << 5
                                               << 2147483647 << 0 << "" << "";
        // 81 09 puts the length in one further octet and 82 00 00 in two, so a length may take
        // more octets than it needs. The nine octets are 3 for the code, 2 for the DN and 4 for
        // the empty message.
        QTest::addRow("long length forms") << hex("02 01 01 61 81 09 0A 01 00 04 00 04 82 00 00") << 1 << 1 << 0
                                           << "" << "";
        // 41 is 61 without the constructed bit 0x20. Class and number still say bind response, and
        // it is read as one.
        QTest::addRow("primitive identifier of a response") << hex("02 01 01 41 07 0A 01 00 04 00 04 00") << 1
                                                            << 1 << 0 << "" << "";
    }

    void results()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, operation);
        QFETCH(int, messageId);
        QFETCH(int, code);
        QFETCH(QString, dn);
        QFETCH(QString, diagnostic);
        LogCapture log;
        const std::unique_ptr<LDAPMessage> message = LDAPMessage::createFromByteArray(contents);
        QVERIFY(message);
        QVERIFY(!message->isNull());
        QCOMPARE(message->operation(), operation);
        QCOMPARE(message->messageId(), messageId);
        // The result is reached through LDAPResultResponse, not through the base class. A failed
        // QVERIFY returns from the function, so a null from the cast is not used further down.
        const auto *response = dynamic_cast<const LDAPResultResponse *>(message.get());
        QVERIFY(response);
        QVERIFY(!response->result().isNull());
        QCOMPARE(response->result().code().toInt(), code);
        QCOMPARE(response->result().dn(), dn);
        QCOMPARE(response->result().diagnosticMessage(), diagnostic);
        QCOMPARE(log.lines(), QStringList());
        // Responses are never encoded.
        QCOMPARE(message->toAsn1ArgList().size(), 0);
    }

    void entries_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("messageId");
        QTest::addColumn<QStringList>("entry");
        // From the outside in, 64 16 is an entry of 22 octets, 04 04 its DN, 30 0E the list of
        // attributes, 30 0C one attribute, 04 03 its type and 31 05 the set of its values.
        QTest::addRow("one value") << hex("02 01 02 64 16 04 04 63 6E 3D 61 30 0E 30 0C 04 03 75 69 64 31 05 04 03 62 "
                                          "6F 62")
                                   << 2 << QStringList{"cn=a", "uid: 62 6f 62"};
        // The photo value holds 00 and FF, which would be cut or altered if values were handled as
        // text. describe() does not sort, so attributes and values must come back in the order of
        // the octets. 31 00 is an empty set, which is accepted, unlike the missing set in
        // nullMessages_data.
        QTest::addRow("server order, octets and an attribute without values")
            << hex("02 01 09 64 3D 04 04 63 6E 3D 61 30 35 30 1C 04 0B 6F 62 6A 65 63 74 43 6C 61 73 73 31 0D 04 03 "
                   "74 6F 70 04 06 70 65 72 73 6F 6E 30 0D 04 05 70 68 6F 74 6F 31 04 04 02 00 FF 30 06 04 02 63 6E "
                   "31 00")
            << 9 << QStringList{"cn=a", "objectClass: 74 6f 70, 70 65 72 73 6f 6e", "photo: 00 ff", "cn: "};
        // An empty attribute list, 30 00, still makes an entry; leaving the list out altogether
        // gives a null message.
        QTest::addRow("no attributes, UTF-8 DN") << hex("02 01 09 64 09 04 05 63 6E 3D C3 A9 30 00") << 9
                                                 << QStringList{QStringLiteral("cn=\u00e9")};
    }

    void entries()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, messageId);
        QFETCH(QStringList, entry);
        LogCapture log;
        const std::unique_ptr<LDAPMessage> message = LDAPMessage::createFromByteArray(contents);
        QVERIFY(message);
        QCOMPARE(message->operation(), 4);
        QCOMPARE(message->messageId(), messageId);
        const auto *found = dynamic_cast<const LDAPMessageSearchResultEntry *>(message.get());
        QVERIFY(found);
        QVERIFY(!found->entry().isNull());
        QCOMPARE(describe(found->entry()), entry);
        QCOMPARE(log.lines(), QStringList());
    }

    // A response whose result or entry does not decode, or whose contents
    // are no BER elements, still comes back, as a null message that no
    // receiver matches: its message id tells the client whose answer it was.
    void nullMessages_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("log");
        // Rows with a result that does not decode expect this line, while the entry rows expect no
        // log at all, though both end as null messages.
        const QStringList wrongArgs{"critical Wrong args."};
        // The octets 10 00 decode to 4096, which is not accepted as a code. The refused value is
        // logged first and the failed arguments after it, and the lines are compared in that
        // order.
        QTest::addRow("code 4096") << hex("02 01 01 61 08 0A 02 10 00 04 00 04 00")
                                   << QStringList{"critical Unexpected value: 4096", "critical Wrong args."};
        QTest::addRow("unused code 9") << hex("02 01 01 61 07 0A 01 09 04 00 04 00")
                                       << QStringList{"critical Unexpected value: 9", "critical Wrong args."};
        // BER integers are two's complement, so the single octet FF is -1 and not 255.
        QTest::addRow("negative code") << hex("02 01 05 65 07 0A 01 FF 04 00 04 00")
                                       << QStringList{"critical Unexpected value: -1", "critical Wrong args."};
        QTest::addRow("code as INTEGER") << hex("02 01 01 61 07 02 01 00 04 00 04 00") << wrongArgs;
        // The value would be 0, a success, but five octets are refused for their number alone, so
        // no unexpected value is logged.
        QTest::addRow("five-octet code") << hex("02 01 01 61 0B 0A 05 00 00 00 00 00 04 00 04 00") << wrongArgs;
        QTest::addRow("no diagnostic message") << hex("02 01 07 67 05 0A 01 00 04 00") << wrongArgs;
        QTest::addRow("empty result") << hex("02 01 07 69 00") << wrongArgs;
        QTest::addRow("matched DN context-tagged") << hex("02 01 07 6B 07 0A 01 00 80 00 04 00") << wrongArgs;
        QTest::addRow("entry without attributes") << hex("02 01 02 64 06 04 04 63 6E 3D 61") << QStringList();
        QTest::addRow("entry name not a string") << hex("02 01 02 64 05 02 01 00 30 00") << QStringList();
        QTest::addRow("entry attributes in a SET") << hex("02 01 02 64 08 04 04 63 6E 3D 61 31 00") << QStringList();
        QTest::addRow("entry attribute without values")
            << hex("02 01 02 64 0F 04 04 63 6E 3D 61 30 07 30 05 04 03 75 69 64") << QStringList();
        QTest::addRow("entry values in a SEQUENCE")
            << hex("02 01 02 64 16 04 04 63 6E 3D 61 30 0E 30 0C 04 03 75 69 64 30 05 04 03 62 6F 62")
            << QStringList();
        // 0A 05 announces five octets where one is left, so the contents cannot be split into
        // elements. The header 61 03 itself is right, which makes this a null message rather than
        // none.
        QTest::addRow("protocolOp contents not elements") << hex("02 01 01 61 03 0A 05 00") << wrongArgs;
        // The attribute list claims 0x10, or 16, octets while only 3 follow within the entry.
        QTest::addRow("entry attributes longer than the entry")
            << hex("02 01 02 64 0B 04 04 63 6E 3D 61 30 10 04 01 61") << QStringList();
        QTest::addRow("entry value not a string")
            << hex("02 01 02 64 14 04 04 63 6E 3D 61 30 0C 30 0A 04 03 75 69 64 31 03 02 01 01") << QStringList();
    }

    void nullMessages()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, log);
        LogCapture capture;
        const std::unique_ptr<LDAPMessage> message = LDAPMessage::createFromByteArray(contents);
        QVERIFY(message);
        QVERIFY(message->isNull());
        // Both numbers read -1 whatever the octets held, such as the id 1 in the first row, so
        // they equal no real operation or message id.
        QCOMPARE(message->operation(), -1);
        QCOMPARE(message->messageId(), -1);
        QVERIFY(message->toByteArray().isEmpty());
        QCOMPARE(capture.lines(), log);
    }

    // A message that is not BER up to its protocolOp's contents gives
    // nothing silently; a well-formed protocolOp the client does not read
    // gives nothing and is logged with its octets.
    void noMessage_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("log");
        // Takes the protocolOp alone, without the message id that precedes it in the row, because
        // only that part is logged.
        const auto unhandled = [](const char *protocolOp) {
            return QStringList{QStringLiteral("critical Unhandled LDAPMessage:  ") + quoted(hex(protocolOp))};
        };
        QTest::addRow("empty") << QByteArray() << QStringList();
        QTest::addRow("only a message id") << hex("02 01 01") << QStringList();
        QTest::addRow("message id not an INTEGER") << hex("0A 01 01 61 07 0A 01 00 04 00 04 00") << QStringList();
        QTest::addRow("empty message id") << hex("02 00 61 07 0A 01 00 04 00 04 00") << QStringList();
        QTest::addRow("five-octet message id") << hex("02 05 01 00 00 00 00 61 07 0A 01 00 04 00 04 00")
                                               << QStringList();
        // The header announces seven octets and six follow.
        QTest::addRow("cut short") << hex("02 01 01 61 07 0A 01 00 04 00 04") << QStringList();
        QTest::addRow("trailing partial element") << hex("02 01 01 61 07 0A 01 00 04 00 04 00 A0") << QStringList();
        // Unlike the other rows with broken BER, this one is logged. The low seven bits of 80,
        // which count the length octets, are zero, and that is the 0 in the line.
        QTest::addRow("indefinite length") << hex("02 01 01 61 80 0A 01 00 04 00 04 00 00 00")
                                           << QStringList{"critical Unsupported Length octets number:  0"};
        // A long one is logged by its start and its size.
        const QByteArray longReference = hex("73 82 EA 64 04 82 EA 60") + QByteArray(60000, 'r');
        // The text has EA 60, or 60000, octets; its own header of 4 makes EA 64, or 60004, and the
        // outer header brings the whole to 60008. The 64 octets shown are these 8 of headers and
        // 56 of text.
        QTest::addRow("long search result reference")
            << hex("02 01 02") + longReference
            << QStringList{QStringLiteral("critical Unhandled LDAPMessage:  ") + quoted(longReference.left(64))
                           + QStringLiteral(" ... of 60008 bytes")};
        QTest::addRow("search result reference")
            << hex("02 01 02 73 0F 04 0D 6C 64 61 70 3A 2F 2F 6F 74 68 65 72 2F")
            << unhandled("73 0F 04 0D 6C 64 61 70 3A 2F 2F 6F 74 68 65 72 2F");
        // LDAP keeps the message id 0 for what a server sends without being asked.
        QTest::addRow("notice of disconnection")
            << hex("02 01 00 78 1F 0A 01 02 04 00 04 00 8A 16 31 2E 33 2E 36 2E 31 2E 34 2E 31 2E 31 34 36 36 2E 32 "
                   "30 30 33 36")
            << unhandled("78 1F 0A 01 02 04 00 04 00 8A 16 31 2E 33 2E 36 2E 31 2E 34 2E 31 2E 31 34 36 36 2E 32 "
                         "30 30 33 36");
        // 42 is application number 2, an unbind request, which a client sends and does not
        // receive.
        QTest::addRow("a request") << hex("02 01 01 42 00") << unhandled("42 00");
        // A1 has the number 1 of a bind response but the context class, so the number alone is not
        // enough for a match.
        QTest::addRow("context class") << hex("02 01 01 A1 07 0A 01 00 04 00 04 00")
                                       << unhandled("A1 07 0A 01 00 04 00 04 00");
        QTest::addRow("universal SEQUENCE") << hex("02 01 01 30 07 0A 01 00 04 00 04 00")
                                            << unhandled("30 07 0A 01 00 04 00 04 00");
        // 7F has all five number bits set, so the number stands in the next octet: 28 is 40.
        QTest::addRow("high application number") << hex("02 01 01 7F 28 00") << unhandled("7F 28 00");
    }

    void noMessage()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, log);
        LogCapture capture;
        // The pointer itself is empty here, whereas nullMessages gets an object whose isNull() is
        // true.
        QVERIFY(!LDAPMessage::createFromByteArray(contents));
        QCOMPARE(capture.lines(), log);
    }
};

// No GUI is needed. Q_OBJECT is used in a .cpp file, so the moc output has to be included here,
// after the class.
QTEST_GUILESS_MAIN(LDAPMessageResponseTest)
#include "LDAPMessageResponseTest.moc"
