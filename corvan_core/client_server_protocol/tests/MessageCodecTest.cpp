/*
 * Checks the layer that turns typed C++ values into argument lists and back. The function
 * messageArgs packs values by their type, and MessageArgReader takes them out one at a time, so
 * reads must follow the order of writing. The tests cover the wire form of each type, the reader's
 * error state, optional arguments, enumerations, nested errors and the masking of secrets in
 * printed lists. Most of them start from handwritten bytes, so reading is checked apart from
 * writing.
 */
#include "MessageCodec.h"

#include "ClientType.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "TextMessageType.h"

#include <QTest>

using namespace client_server_protocol;
using namespace client_server_protocol_impl;

namespace {

// Stops the whole run when the bytes of a row do not parse. A slip in the test data is then not
// mistaken for a failure of the reader.
ArgList argsOf(const QByteArray &bytes)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args))
        qFatal("test bytes are no ArgList");
    return args;
}

} // namespace

class MessageCodecTest : public QObject
{
    Q_OBJECT

private slots:
    // The C++ type of a field decides its wire form.
    void wireForms()
    {
        // The casts matter, since the type picks the tag: a bare 2 would be an int and go out as
        // 06 instead of 04.
        const ArgList args = messageArgs(true, qint8(-1), qint16(2), quint16(3), qint32(4), quint32(5), qint64(6),
                                         1.5, QStringLiteral("s"), QStringList{QStringLiteral("t")},
                                         QByteArray("b"), QList<qint8>{7}, QList<qint16>{8}, QList<qint64>{9},
                                         QSize(10, 11));
        // Both sides are turned into spaced hex so that a mismatch prints readably. The double 1.5
        // is 3ff8000000000000, reversed on the wire. A string list nests its lengths: one entry,
        // then length 1, then 74.
        QCOMPARE(args.bytes().toHex(' '), hex("01 01"
                                              "02 ff"
                                              "04 0200"
                                              "05 0300"
                                              "06 04000000"
                                              "07 05000000"
                                              "08 0600000000000000"
                                              "0b 000000000000f83f"
                                              "1a 01000000 73"
                                              "1b 01000000 01000000 74"
                                              "18 01000000 62"
                                              "0c 01000000 07"
                                              "0e 01000000 0800"
                                              "12 01000000 0900000000000000"
                                              "1e 0a000000 0b000000")
                                              .toHex(' '));

        MessageArgReader in(args);
        QCOMPARE(in.read<bool>(), true);
        QCOMPARE(in.read<qint8>(), qint8(-1));
        QCOMPARE(in.read<qint16>(), qint16(2));
        QCOMPARE(in.read<quint16>(), quint16(3));
        QCOMPARE(in.read<qint32>(), 4);
        QCOMPARE(in.read<quint32>(), 5u);
        QCOMPARE(in.read<qint64>(), qint64(6));
        QCOMPARE(in.read<double>(), 1.5);
        QCOMPARE(in.read<QString>(), QStringLiteral("s"));
        QCOMPARE(in.read<QStringList>(), QStringList{QStringLiteral("t")});
        QCOMPARE(in.read<QByteArray>(), QByteArray("b"));
        QCOMPARE(in.read<QList<qint8>>(), QList<qint8>{7});
        QCOMPARE(in.read<QList<qint16>>(), QList<qint16>{8});
        QCOMPARE(in.read<QList<qint64>>(), QList<qint64>{9});
        QCOMPARE(in.read<QSize>(), QSize(10, 11));
        // No error and nothing left over together show that each read consumed exactly one item.
        QVERIFY(!in.hasError());
        QVERIFY(!in.hasNext());
    }

    // The first failed read sticks: later reads give defaults, even where
    // an item of their type follows.
    void firstErrorSticks()
    {
        const ArgList args = messageArgs(qint32(7), QStringLiteral("x"), qint64(9));
        MessageArgReader in(args);
        QCOMPARE(in.read<qint32>(), 7);
        QVERIFY(in.hasNext());
        // The next item is the string "x", so asking for an Int64 fails and gives 0. The value
        // alone cannot reveal this; the caller has to ask hasError.
        QCOMPARE(in.read<qint64>(), qint64(0));
        QVERIFY(in.hasError());
        // The string and the 9 were never consumed, yet hasNext is false after an error, so a loop
        // that runs on hasNext ends.
        QVERIFY(!in.hasNext());
        QCOMPARE(in.read<QString>(), QString());
        // Once the reader has failed, an optional read gives the caller's fallback, here -1.
        QCOMPARE(in.readOptional<qint64>(-1), qint64(-1));
        QVERIFY(in.hasError());
    }

    void readOptional_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("hasError");

        QTest::newRow("present") << hex("06 07000000 08 0500000000000000") << qint64(5) << false;
        QTest::newRow("absent") << hex("06 07000000") << qint64(-1) << false;
        // The fallback is for an absent item. One of the wrong type is an error and gives 0, not
        // -1.
        QTest::newRow("present with another type") << hex("06 07000000 01 01") << qint64(0) << true;
    }

    void readOptional()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, value);
        QFETCH(bool, hasError);

        const ArgList args = argsOf(bytes);
        MessageArgReader in(args);
        QCOMPARE(in.read<qint32>(), 7);
        QCOMPARE(in.readOptional<qint64>(-1), value);
        QCOMPARE(in.hasError(), hasError);
    }

    // Enumeration classes travel in the width of their Value and read
    // through fromInt: an unknown number is logged and does not fail.
    void enumerations_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("clientType");
        QTest::addColumn<int>("textMessageType");
        QTest::addColumn<bool>("hasError");
        QTest::addColumn<QStringList>("log");

        // The client type takes one byte (06) and the text message type two: 0001 is 0x0100, or
        // 256.
        QTest::newRow("known") << hex("02 06 04 0001") << 6 << 256 << false << QStringList();
        // After the unknown 42 has become 0, the next read still gives 512, so the reader has
        // moved on without an error.
        QTest::newRow("unknown client type") << hex("02 2a 04 0002") << 0 << 512 << false
                                             << QStringList{"critical Unexpected intValue: 42"};
        // An Int16 in place of an Int8 does fail. The two zeros are placeholders, as the values
        // are compared only in rows without an error.
        QTest::newRow("client type of another width") << hex("04 0600 04 0100") << 0 << 0 << true << QStringList();
    }

    void enumerations()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, clientType);
        QFETCH(int, textMessageType);
        QFETCH(bool, hasError);
        QFETCH(QStringList, log);

        const ArgList args = argsOf(bytes);
        // The capture has to exist before the reads, because they write the log lines compared
        // below.
        LogCapture capture;
        MessageArgReader in(args);
        const auto client = in.read<ClientType>();
        const auto text = in.read<TextMessageType>();
        QCOMPARE(in.hasError(), hasError);
        if (!hasError) {
            QCOMPARE(client.toInt(), clientType);
            QCOMPARE(text.toInt(), textMessageType);
        }
        QCOMPARE(capture.lines(), log);
        // One tag byte plus one value byte for the client type, and one plus two for the text
        // message type.
        if (!hasError)
            QCOMPARE(messageArgs(client, text).bytes().size(), 2 + 3);
    }

    void responseErrors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("hasError");

        QTest::newRow("NoError") << hex("18 00000000") << 0 << false;
        QTest::newRow("error") << hex("18 0a000000 02 03 1a 03000000 616263") << 3 << false;
        QTest::newRow("malformed bytes read as NoError") << hex("18 01000000 ff") << 0 << false;
        // The payload is the same as in the NoError row, but the tag is that of a String. The code
        // is 0 in both, so hasError is what separates them.
        QTest::newRow("not a ByteArray") << hex("1a 00000000") << 0 << true;
    }

    void responseErrors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(bool, hasError);

        const ArgList args = argsOf(bytes);
        // Takes in the log line of the malformed row; the lines are not compared here.
        LogCapture capture;
        MessageArgReader in(args);
        QCOMPARE(in.read<ResponseError>().errorCode().toInt(), code);
        QCOMPARE(in.hasError(), hasError);
    }

    void maskedArgsText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<qint64>>("secrets");
        QTest::addColumn<QString>("text");

        // Secret positions count from zero over the whole list: 0 is the request id, 1 is bob, 2
        // is sesame and 3 the client type.
        const QByteArray login = hex("06 07000000 1a 03000000 626f62 1a 06000000 736573616d65 02 06");
        QTest::newRow("no secret") << login << QList<qint64>() << "ArgList[Int32:7, String[bob], String[sesame], Int8:6]";
        QTest::newRow("password") << login << QList<qint64>{2} << "ArgList[Int32:7, String[bob], String[***(6)], Int8:6]";
        // The positions may come in any order. The mask gives the length of the value, 2 for the
        // bytes ab cd.
        QTest::newRow("first and last") << hex("1a 01000000 61 06 01000000 18 02000000 abcd")
                                        << QList<qint64>{2, 0}
                                        << "ArgList[String[***(1)], Int32:1, ByteArray[***(2)]]";
        // Position 1 is given twice and still masked once, and the item after the secrets stays
        // readable.
        QTest::newRow("adjacent, repeated") << hex("1a 01000000 61 1a 02000000 6262 06 01000000")
                                            << QList<qint64>{1, 0, 1}
                                            << "ArgList[String[***(1)], String[***(2)], Int32:1]";
        // Positions past the end are ignored, so a list that was cut short can be masked with the
        // full set of positions.
        QTest::newRow("position beyond the list") << hex("06 07000000") << QList<qint64>{1, 5}
                                                  << "ArgList[Int32:7]";
        // A number has no length to show, so it becomes a bare ***.
        QTest::newRow("secret position holding a number") << hex("06 07000000") << QList<qint64>{0}
                                                          << "ArgList[***]";
        QTest::newRow("empty list") << QByteArray() << QList<qint64>{0} << "ArgList[]";
    }

    void maskedArgsText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<qint64>, secrets);
        QFETCH(QString, text);

        const ArgList args = argsOf(bytes);
        // The namespace is spelled out because inside this class the plain name finds the test
        // slot, which hides the function.
        const QString masked = client_server_protocol_impl::maskedArgsText(args, secrets);
        QCOMPARE(masked, text);
        // With nothing to hide, the masked text must not drift from the list's own toString.
        if (secrets.isEmpty())
            QCOMPARE(masked, args.toString());
    }
};

QTEST_GUILESS_MAIN(MessageCodecTest)
#include "MessageCodecTest.moc"
