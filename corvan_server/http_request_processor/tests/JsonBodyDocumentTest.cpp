#include "JsonBodyDocument.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace http_request_processor_impl;

namespace {

// An array of zeros, values values in all (the array is one).
QByteArray jbdZeros(int values)
{
    return '[' + QByteArray("0,").repeated(values - 2) + "0]";
}

} // namespace

// A body of many small values is refused before it is parsed; separators
// within strings are text, however many.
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
        QTest::newRow("object members")
            << "{" + QByteArray("\"k\":0,").repeated(max / 2) + "\"k\":0}" << int(QJsonParseError::DocumentTooLarge);
        QTest::newRow("separators in a text") << "{\"content\":\"" + separators + "\"}"
                                              << int(QJsonParseError::NoError);
        QTest::newRow("escaped quotes do not end a text")
            << "{\"content\":\"" + QByteArray("\\\",").repeated(2 * max) + "\"}" << int(QJsonParseError::NoError);
        QTest::newRow("an escaped backslash does end it")
            << "{\"content\":\"\\\\\"," + QByteArray("\"k\":0,").repeated(max) + "\"k\":0}"
            << int(QJsonParseError::DocumentTooLarge);
        QTest::newRow("not JSON") << QByteArray("{\"content\": ") << int(QJsonParseError::UnterminatedObject);
    }

    void parse()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, error);

        QJsonParseError parseError;
        const QJsonDocument document = JsonBodyDocument::parse(body, &parseError);
        QCOMPARE(int(parseError.error), error);
        QCOMPARE(document.isNull(), error != QJsonParseError::NoError);
        if (document.isObject())
            QVERIFY(document.object().value(QLatin1String("content")).isString());
    }
};

QTEST_GUILESS_MAIN(JsonBodyDocumentTest)
#include "JsonBodyDocumentTest.moc"
