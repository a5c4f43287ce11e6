/*
 * Checks that a set of text messages stays sorted by signed message id with one message per id,
 * whether it is built from a list or changed by insertOrUpdate(). The messages carry a text that
 * works as a version mark, and describe() turns a set into a line such as "2 5=new 7", which shows
 * order, content and replacement at once.
 */
#include "TextMessageSet.h"

#include <QTest>

namespace {

// A message whose text tells which version it is.
TextMessage message(qint64 id, const QString &text = QString())
{
    return TextMessage(id, 1, 2, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                       TextMessageProperties(), 0, 0);
}

// Duplicate ids are kept here, so dropping them is left to the set.
QList<TextMessage> messages(const QList<qint64> &ids)
{
    QList<TextMessage> result;
    for (qint64 id : ids)
        result.append(message(id, QStringLiteral("v") + QString::number(id)));
    return result;
}

// "id" or "id=text" per message, in set order.
QString describe(const TextMessageSet &set)
{
    QStringList texts;
    for (const TextMessage &m : set.textMessages()) {
        const QString id = QString::number(m.textMessageId());
        // Texts starting with v are those made by messages(), so they are shortened to the id and
        // an inserted message stands out by its text.
        texts.append(m.text().startsWith(QLatin1Char('v')) ? id : id + QLatin1Char('=') + m.text());
    }
    return texts.join(QLatin1Char(' '));
}

} // namespace

class TextMessageSetTest : public QObject
{
    Q_OBJECT

private slots:
    void fromList_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QList<qint64>() << "";
        QTest::newRow("duplicate dropped") << QList<qint64>{7, 2, 7} << "2 7";
        QTest::newRow("signed order") << QList<qint64>{3, -4, 0, -4, 3, 3} << "-4 0 3";
        QTest::newRow("already sorted") << QList<qint64>{1, 2, 3} << "1 2 3";
    }

    void fromList()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, expected);
        const TextMessageSet set(messages(ids));
        QCOMPARE(describe(set), expected);
        // The expected size is derived from the spaces: "-4 0 3" has two, hence three messages.
        // The empty string needs its own case, as it would count as one.
        QCOMPARE(set.size(), expected.isEmpty() ? 0 : expected.count(QLatin1Char(' ')) + 1);
    }

    // Covers both ends and the middle for replacing and for inserting. Replacing keeps the
    // position and the size; a new id goes where its signed value belongs, so -1 lands before 2.
    void insertOrUpdate_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<qint64>("inserted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("into an empty set") << QList<qint64>() << qint64(5) << "5=new";
        QTest::newRow("replace the first") << QList<qint64>{2, 7} << qint64(2) << "2=new 7";
        QTest::newRow("replace the last") << QList<qint64>{2, 7} << qint64(7) << "2 7=new";
        QTest::newRow("replace in the middle") << QList<qint64>{2, 5, 7} << qint64(5) << "2 5=new 7";
        QTest::newRow("append") << QList<qint64>{2, 7} << qint64(9) << "2 7 9=new";
        QTest::newRow("insert between") << QList<qint64>{2, 7} << qint64(5) << "2 5=new 7";
        QTest::newRow("insert first") << QList<qint64>{2, 7} << qint64(-1) << "-1=new 2 7";
    }

    void insertOrUpdate()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(qint64, inserted);
        QFETCH(QString, expected);
        TextMessageSet set(messages(ids));
        set.insertOrUpdate(message(inserted, QStringLiteral("new")));
        QCOMPARE(describe(set), expected);
    }

    // A null message is not filtered out: the set has size 1, unlike a default-constructed set,
    // which prints as empty.
    void singleMessageTakenAsItIs()
    {
        const TextMessage nullMessage;
        const TextMessageSet set(nullMessage);
        QCOMPARE(set.size(), 1);
        QVERIFY(set.textMessages().constFirst().isNull());
    }

    void debugText()
    {
        QCOMPARE(TextMessageSet().toString(), QStringLiteral("TextMessageSet[]"));
        // Given as 9, 4 so that the printed order shows the sorting.
        const TextMessageSet set(QList<TextMessage>{message(9), message(4)});
        QCOMPARE(set.toString(), QStringLiteral("TextMessageSet[") + message(4).toString() + QStringLiteral(", ")
                                     + message(9).toString() + QStringLiteral("]"));
    }
};

QTEST_GUILESS_MAIN(TextMessageSetTest)
#include "TextMessageSetTest.moc"
