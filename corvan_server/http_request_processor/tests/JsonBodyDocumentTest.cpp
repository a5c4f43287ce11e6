/*
 * Feeds request bodies to a parser that limits the number of JSON values and rejects broken
 * surrogate pairs, and compares the reported error code. The rows around the limit are built from
 * the parser's own constant, so they follow it when it changes. The test function also requires
 * that a null document and an error go together.
 */
#include "JsonBodyDocument.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace http_request_processor_impl;

namespace {

// An array of zeros, values values in all (the array is one).
QByteArray jbdZeros(int values)
{
    // The last zero and the array itself account for the 2 taken off: for 5 values the text is
    // [0,0,0,0], four zeros and their array. The count must be at least 2.
    return '[' + QByteArray("0,").repeated(values - 2) + "0]";
}

} // namespace

// A body of many small values is refused before it is parsed; separators
// within strings are text, however many. A text with half a surrogate pair
// is refused, escaped or not.
class JsonBodyDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("error");

        const int max = JsonBodyDocument::MaxValues;
        const QByteArray separators = QByteArray(",:[{]}").repeated(2 * max);
        QTest::newRow("as many values as allowed") << jbdZeros(max) << int(QJsonParseError::NoError);
        QTest::newRow("one more") << jbdZeros(max + 1) << int(QJsonParseError::DocumentTooLarge);
        // There are max / 2 + 1 members, so their values alone stay well under a large limit; the
        // refusal expected here means that keys weigh in too. With a limit of 1,000 that is 501
        // keys, 501 zeros and the object, 1,003 together.
        QTest::newRow("object members")
            << "{" + QByteArray("\"k\":0,").repeated(max / 2) + "\"k\":0}" << int(QJsonParseError::DocumentTooLarge);
        QTest::newRow("separators in a text") << "{\"content\":\"" + separators + "\"}"
                                              << int(QJsonParseError::NoError);
        // If the scan took \" for the end of the text, the commas after it would count as
        // separators and the body would be refused.
        QTest::newRow("escaped quotes do not end a text")
            << "{\"content\":\"" + QByteArray("\\\",").repeated(2 * max) + "\"}" << int(QJsonParseError::NoError);
        // The text is one escaped backslash, so the quote behind it closes the text. A scan that
        // missed this would have inside and outside swapped from there on, and take the separators
        // that follow for text.
        QTest::newRow("an escaped backslash does end it")
            << "{\"content\":\"\\\\\"," + QByteArray("\"k\":0,").repeated(max) + "\"k\":0}"
            << int(QJsonParseError::DocumentTooLarge);
        QTest::newRow("not JSON") << QByteArray("{\"content\": ") << int(QJsonParseError::UnterminatedObject);

        // Half a surrogate pair has no UTF-8 form: the parser refuses it
        // written in UTF-8, and its escape alike.
        const int halfPair = QJsonParseError::IllegalEscapeSequence;
        // The raw string keeps its backslashes, so the body carries the escapes themselves. The
        // two halves combine to U+1F600, which the next row writes as four bytes of UTF-8.
        QTest::newRow("a whole pair") << QByteArray(R"({"content":"a\ud83d\ude00b"})") << int(QJsonParseError::NoError);
        QTest::newRow("a whole pair in UTF-8") << QByteArray("{\"content\":\"a\xf0\x9f\x98\x80\"}")
                                               << int(QJsonParseError::NoError);
        QTest::newRow("a high half alone") << QByteArray(R"({"content":"a\ud800b"})") << halfPair;
        QTest::newRow("a high half ending the text") << QByteArray(R"({"content":"a\ud83d"})") << halfPair;
        QTest::newRow("a low half alone") << QByteArray(R"({"content":"\ude00"})") << halfPair;
        QTest::newRow("halves in the wrong order") << QByteArray(R"({"content":"\ude00\ud83d"})") << halfPair;
        // The first two backslashes form one escaped backslash and the third starts the escape, so
        // an odd run before the u means a real escape. In the next row the run is even and the
        // same letters are plain text.
        QTest::newRow("a half with an escaped backslash before it")
            << QByteArray(R"({"content":"\\\ud800"})") << halfPair;
        QTest::newRow("an escaped backslash, then the letters of an escape")
            << QByteArray(R"({"content":"\\ud800"})") << int(QJsonParseError::NoError);
        QTest::newRow("a half in an array") << QByteArray(R"([0,["\udbff"]])") << halfPair;
        QTest::newRow("a half in a nested object") << QByteArray(R"({"a":{"b":"\ud800"}})") << halfPair;
        QTest::newRow("a half in a key") << QByteArray(R"({"\ud800":0,"content":""})") << halfPair;
        // The bytes ED A0 80 are U+D800 put through the three-byte UTF-8 pattern. This is an
        // encoding error and not an escape error, hence the different code.
        QTest::newRow("a half written in UTF-8") << QByteArray("{\"content\":\"\xed\xa0\x80\"}")
                                                 << int(QJsonParseError::IllegalUTF8String);
    }

    void parse()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, error);

        QJsonParseError parseError;
        const QJsonDocument document = JsonBodyDocument::parse(body, &parseError);
        QCOMPARE(int(parseError.error), error);
        QCOMPARE(document.isNull(), error != QJsonParseError::NoError);
        // The row at the limit is an array and skips this; the accepted objects must still have
        // their text under "content".
        if (document.isObject())
            QVERIFY(document.object().value(QLatin1String("content")).isString());
    }
};

QTEST_GUILESS_MAIN(JsonBodyDocumentTest)
#include "JsonBodyDocumentTest.moc"
