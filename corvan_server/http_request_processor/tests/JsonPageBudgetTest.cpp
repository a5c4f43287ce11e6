#include "IndentedJson.h"
#include "JsonPageBudget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace http_request_processor_impl;

namespace {

// The item's bytes as the writer puts it into an answer at that depth
// (2 or 4), after another item of the same list.
qint64 placedBytes(const QJsonObject &item, int depth)
{
    const auto answerOf = [depth](const QJsonArray &list) {
        const QJsonObject outer{{"list", list}};
        const QJsonObject root = depth == 2 ? outer : QJsonObject{{"list", QJsonArray{outer}}};
        return QJsonDocument(root).toJson(QJsonDocument::Indented).size();
    };
    return answerOf(QJsonArray{item, item}) - answerOf(QJsonArray{item});
}

} // namespace

// A page's items are counted as the JSON writer writes them, escapes
// included, without writing their long texts out.
class JsonPageBudgetTest : public QObject
{
    Q_OBJECT

private slots:
    void bytesOf_data()
    {
        QTest::addColumn<QString>("text");

        const auto repeated = [](const QString &piece) { return piece.repeated(400); };
        QString controls;
        for (char16_t unit = 0; unit < 0x20; ++unit)
            controls.append(QChar(unit));
        QTest::newRow("short, left to the writer") << QStringLiteral("a \"quoted\"\n\x01 text");
        QTest::newRow("plain") << repeated(QStringLiteral("plain "));
        QTest::newRow("quotes and backslashes") << repeated(QStringLiteral("\"\\/"));
        QTest::newRow("control characters, DEL") << repeated(controls + QChar(0x7f));
        QTest::newRow("two and three bytes of UTF-8") << repeated(QStringLiteral(u"é€\u2028語"));
        QTest::newRow("surrogate pairs") << repeated(QStringLiteral(u"😀"));
        QTest::newRow("lone high half before a letter") << repeated(QString(QChar(0xd83d)) + QLatin1Char('x'));
        QTest::newRow("lone low half") << repeated(QString(QChar(0xde00)));
        QTest::newRow("high half at the end") << repeated(QStringLiteral("x")) + QChar(0xd83d);
    }

    // The count matches what the writer writes, at the depth of a page's
    // messages and of their attachments, long strings nested in lists and
    // objects included.
    void bytesOf()
    {
        QFETCH(QString, text);

        const QJsonObject item{
            {"text", text},
            {"messageId", 7},
            {"offset", qint64(-1234567890123)},
            {"ratio", 0.5},
            {"flag", true},
            {"none", QJsonValue::Null},
            {"empty", QJsonArray()},
            {"emptyObject", QJsonObject()},
            {"attachments", QJsonArray{QJsonObject{{"fileName", text}, {"fileSize", 12}}, text}},
        };
        for (const int depth : {2, 4})
            QCOMPARE(JsonPageBudget(depth).bytesOf(item), placedBytes(item, depth));
        QCOMPARE(IndentedJson::escapedBytes(text),
                 QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).size() - 4);
    }
};

QTEST_GUILESS_MAIN(JsonPageBudgetTest)

#include "JsonPageBudgetTest.moc"
