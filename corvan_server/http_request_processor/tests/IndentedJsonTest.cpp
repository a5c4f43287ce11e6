/*
 * Compares a JSON writer and its size counter with QJsonDocument's indented output. The data rows
 * build objects from awkward strings, numbers and nestings; the test function then serialises the
 * row's object with Qt and holds both the text and the counted size against that. No expected text
 * is spelled out by hand, so a new case needs just an input object.
 */
#include "IndentedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

using namespace http_request_processor_impl;

// The answers' JSON is Qt's indented form to the byte, and its counted size
// is the size written.
class IndentedJsonTest : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQtWriter_data()
    {
        QTest::addColumn<QJsonObject>("object");

        QString controls;
        for (char16_t unit = 0; unit < 0x20; ++unit)
            controls.append(QChar(unit));
        QTest::newRow("empty") << QJsonObject();
        QTest::newRow("answer") << QJsonObject{{"httpStatusCode", 200}, {"userId", 1}, {"userSessionId", ""}};
        QTest::newRow("escapes") << QJsonObject{{"text", QStringLiteral("\"quoted\" \\ / ") + controls + QChar(0x7f)}};
        QTest::newRow("UTF-8 of two, three and four bytes")
            << QJsonObject{{"text", QStringLiteral(u"é€\u2028語😀 \uffff")}};
        // A QString may hold half a surrogate pair although UTF-8 has no form for it. The high
        // half stands once before an ordinary letter and once at the very end, where a look at the
        // following unit would run past the string.
        QTest::newRow("lone surrogate halves")
            << QJsonObject{{"high", QString(QChar(0xd83d)) + QLatin1Char('x')},
                           {"low", QString(QChar(0xde00))},
                           {"high at the end", QStringLiteral("x") + QChar(0xd83d)}};
        QTest::newRow("keys escaped and sorted")
            << QJsonObject{{QStringLiteral(u"zé\n\"key\""), 1}, {"A", 2}, {"a", 3}, {"", 4}};
        QTest::newRow("long text") << QJsonObject{{"text", QStringLiteral(u"a\"é😀\x01").repeated(2000)}};
        // The 64-bit limits lie beyond 2^53, so a detour through double would alter the digits of
        // the maximum.
        QTest::newRow("integers")
            << QJsonObject{{"zero", 0},
                           {"negative", -1},
                           {"max", std::numeric_limits<qint64>::max()},
                           {"min", std::numeric_limits<qint64>::min()}};
        QTest::newRow("doubles")
            << QJsonObject{{"half", 0.5},
                           {"tenth", 0.1},
                           {"whole", 3.0},
                           {"large whole", 1e17},
                           {"tiny", 1e-300},
                           {"negative zero", -0.0},
                           {"infinite", std::numeric_limits<double>::infinity()},
                           {"not a number", std::numeric_limits<double>::quiet_NaN()}};
        QTest::newRow("literals") << QJsonObject{{"yes", true}, {"no", false}, {"none", QJsonValue::Null}};
        QTest::newRow("empty containers, nested")
            << QJsonObject{{"array", QJsonArray()},
                           {"object", QJsonObject()},
                           {"in array", QJsonArray{QJsonArray(), QJsonObject()}},
                           {"in object", QJsonObject{{"a", QJsonArray()}, {"o", QJsonObject()}}}};
        QTest::newRow("list of objects")
            << QJsonObject{{"rooms",
                            QJsonArray{QJsonObject{{"roomId", 1}, {"name", "one"}, {"members", QJsonArray{1, 2}}},
                                       QJsonObject{{"roomId", 2}, {"name", "two"}, {"members", QJsonArray{}}}}},
                           {"httpStatusCode", 200}};
        QJsonValue deep = QJsonArray{1, "x"};
        // Even levels wrap in an object, odd ones in an array, so the outermost of the twelve
        // wrappers is the array of level 11.
        for (int level = 0; level < 12; ++level)
            deep = level % 2 ? QJsonValue(QJsonArray{deep, level}) : QJsonValue(QJsonObject{{"level", deep}});
        QTest::newRow("deep") << QJsonObject{{"deep", deep}};
    }

    void sameAsQtWriter()
    {
        QFETCH(QJsonObject, object);

        const QByteArray expected = QJsonDocument(object).toJson(QJsonDocument::Indented);
        QCOMPARE(IndentedJson::of(object), expected);
        const IndentedJson::Size size = IndentedJson::size(object);
        QCOMPARE(size.bytes, expected.size());
        // Line breaks within strings are escaped, so this counts layout alone: the "answer" row
        // has 5, after the opening brace, its three members and the closing brace.
        QCOMPARE(size.lineBreaks, expected.count('\n'));
    }
};

QTEST_GUILESS_MAIN(IndentedJsonTest)

#include "IndentedJsonTest.moc"
