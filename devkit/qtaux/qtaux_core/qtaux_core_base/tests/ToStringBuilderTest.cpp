/*
 * Checks the text ToStringBuilder assembles: the class name, then in brackets the content of an
 * optional base text and the added pairs in their order. One slot feeds it plain string pairs, one
 * the typed add methods, and one hex values around the length limit.
 */
#include "ToStringBuilder.h"

#include <QTest>

class ToStringBuilderTest : public QObject
{
    Q_OBJECT

private slots:
    void render_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("pairs"); // name, value, name, value...
        QTest::addColumn<QString>("expected");
        QTest::newRow("no pairs") << "" << QStringList{} << "C[]";
        // A first pair of m_isNull and "true" stands for the whole object, so the a=1 added after
        // it does not show.
        QTest::newRow("null first") << "" << QStringList{"m_isNull", "true", "a", "1"} << "C[Null]";
        QTest::newRow("not null dropped") << "" << QStringList{"m_isNull", "false", "a", "1"} << "C[a=1]";
        // As the first pair, m_isNull is dropped for other values than "true" too, not just for
        // "false".
        QTest::newRow("other null value dropped") << "" << QStringList{"m_isNull", "yes"} << "C[]";
        // The name is special only in first place; after a=1 it is rendered like any other.
        QTest::newRow("later m_isNull rendered") << "" << QStringList{"a", "1", "m_isNull", "true"}
                                                 << "C[a=1, m_isNull=true]";
        QTest::newRow("toString suffix") << "" << QStringList{"m_properties.toString()", "P[]"}
                                         << "C[m_properties=P[]]";
        // Only the ending ".toString()" is cut, so the call before it keeps its parentheses.
        QTest::newRow("call suffix kept") << "" << QStringList{"toOptions().toString()", "O[]"}
                                          << "C[toOptions()=O[]]";
        QTest::newRow("suffix in the middle") << "" << QStringList{"a.toString().b", "1"}
                                              << "C[a.toString().b=1]";
        // The base's class name and brackets are taken off, so its pairs line up before the new
        // ones.
        QTest::newRow("base text") << "Base[a=1, b=2]" << QStringList{"c", "3"} << "C[a=1, b=2, c=3]";
        QTest::newRow("base without bracket") << "plain" << QStringList{"c", "3"} << "C[plain, c=3]";
        // With no name before the bracket the base is not unwrapped but kept whole, hence the
        // double brackets.
        QTest::newRow("base starting with bracket") << "[x]" << QStringList{} << "C[[x]]";
        QTest::newRow("base not closed") << "B[x" << QStringList{} << "C[B[x]";
        // An empty pair leaves no separator behind either.
        QTest::newRow("empty pair first") << "" << QStringList{"", "", "a", "1"} << "C[a=1]";
        QTest::newRow("values unquoted") << "" << QStringList{"s", "x, \"y\""} << "C[s=x, \"y\"]";
    }

    void render()
    {
        QFETCH(QString, base);
        QFETCH(QStringList, pairs);
        QFETCH(QString, expected);
        ToStringBuilder builder(QStringLiteral("C"), base);
        for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
            builder.add(pairs.at(i), pairs.at(i + 1));
        QCOMPARE(builder.toString(), expected);
        // Asked twice, because reading the text must not change the builder, for instance by
        // closing the bracket for good.
        QCOMPARE(builder.toString(), expected);
    }

    void typedValues()
    {
        ToStringBuilder builder(QStringLiteral("T"));
        builder.addBool(QStringLiteral("b"), true);
        // The length is given because the first byte is zero, which would otherwise end the C
        // string.
        builder.addHex(QStringLiteral("h"), QByteArray("\x00\xab", 2));
        builder.addSize(QStringLiteral("s"), QSize(640, 480));
        builder.addSize(QStringLiteral("i"), QSize());
        builder.addText(QStringLiteral("t"), "gr\xc3\xbc\xc3\x9f");
        builder.addInt64List(QStringLiteral("l"), {5, 9});
        builder.addInt64List(QStringLiteral("e"), {});
        QCOMPARE(builder.toString(),
                 QString::fromUtf8("T[b=true, h=00ab, s=QSize[640x480], i=QSize[-1x-1], t=grüß, l={5,9}, e={}]"));
    }

    // Debug texts end up in log lines; a peer's long value must not make
    // them grow with it.
    void longHexShowsItsStartAndLength_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("expected");
        // The limit is 32 bytes, or 64 hex digits. From 33 bytes on, the first 32 are shown,
        // followed by the full length in bytes.
        QTest::newRow("32 bytes whole") << 32 << "T[h=" + QString(64, QLatin1Char('a')) + "]";
        QTest::newRow("33 bytes cut") << 33 << "T[h=" + QString(64, QLatin1Char('a')) + "...(33 bytes)]";
        QTest::newRow("16 MiB cut") << 16 * 1024 * 1024
                                    << "T[h=" + QString(64, QLatin1Char('a')) + "...(16777216 bytes)]";
    }

    void longHexShowsItsStartAndLength()
    {
        QFETCH(int, size);
        QFETCH(QString, expected);
        ToStringBuilder builder(QStringLiteral("T"));
        builder.addHex(QStringLiteral("h"), QByteArray(size, '\xaa'));
        QCOMPARE(builder.toString(), expected);
    }
};

QTEST_GUILESS_MAIN(ToStringBuilderTest)
#include "ToStringBuilderTest.moc"
