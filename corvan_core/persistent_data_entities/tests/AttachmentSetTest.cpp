/*
 * Checks that AttachmentSet stays sorted by attachment id with one attachment per id, and which
 * one survives when ids collide. The constructor keeps the first of several, while insertOrUpdate
 * lets the incoming one win. Helpers turn short texts into attachments and a set back into such
 * texts, so an expected list shows both the order and the survivor. The merge of whole sets is
 * also compared with inserting one by one, and tried on large input.
 */
#include "AttachmentSet.h"

#include <QTest>

namespace {

// Attachments written as "id" or "id:name", so a test can tell which of
// two attachments with one id survived.
Attachment attachment(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // "7:a" gives id 7 and name "a". A text without a colon has a single part, for which value(1)
    // yields an empty name where at(1) would be out of range. The remaining fields are fixed
    // fillers, since these tests look only at id and name.
    return Attachment(parts.at(0).toLongLong(), 1, 2, AttachmentState::Initial, parts.value(1), 0, QByteArray(),
                      AttachmentProperties(), 0, 0);
}

QList<Attachment> attachments(const QStringList &texts)
{
    QList<Attachment> result;
    for (const QString &text : texts)
        result.append(attachment(text));
    return result;
}

QStringList attachmentTexts(const AttachmentSet &set)
{
    QStringList result;
    // A nameless attachment is printed without the colon, so the output has the same form as the
    // input texts.
    for (const Attachment &a : set.attachments())
        result.append(QString::number(a.attachmentId()) + (a.fileName().isEmpty() ? QString() : QLatin1Char(':') + a.fileName()));
    return result;
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// of the same name without that ending.
class AttachmentSetTest : public QObject
{
    Q_OBJECT

private slots:
    void construct_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << QStringList{} << QStringList{};
        // Both attachments have id 7, and the one given first must remain although sorting moves
        // them behind 2.
        QTest::newRow("unsorted with a duplicate") << QStringList{"7:a", "2", "7:b"} << QStringList{"2", "7:a"};
        QTest::newRow("negative and zero") << QStringList{"0", "-1", "5"} << QStringList{"-1", "0", "5"};
    }

    void construct()
    {
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        const AttachmentSet set(attachments(input));
        QCOMPARE(attachmentTexts(set), expected);
        QCOMPARE(set.size(), expected.size());
    }

    void insertOrUpdate_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QStringList>("expected");
        // The rows place the new id at both ends, between two ids and on existing ids. The name
        // "new" shows that the incoming attachment was stored and not merely that its id is
        // present.
        const QStringList three{"2", "7", "9"};
        QTest::newRow("into empty") << QStringList{} << "4:new" << QStringList{"4:new"};
        QTest::newRow("larger than all appends") << three << "10:new" << QStringList{"2", "7", "9", "10:new"};
        QTest::newRow("last id replaces") << three << "9:new" << QStringList{"2", "7", "9:new"};
        QTest::newRow("between two") << three << "5:new" << QStringList{"2", "5:new", "7", "9"};
        QTest::newRow("inner id replaces") << three << "7:new" << QStringList{"2", "7:new", "9"};
        QTest::newRow("first id replaces") << three << "2:new" << QStringList{"2:new", "7", "9"};
        QTest::newRow("smaller than all") << three << "-1:new" << QStringList{"-1:new", "2", "7", "9"};
    }

    void insertOrUpdate()
    {
        QFETCH(QStringList, initial);
        QFETCH(QString, inserted);
        QFETCH(QStringList, expected);
        AttachmentSet set(attachments(initial));
        set.insertOrUpdate(attachment(inserted));
        QCOMPARE(attachmentTexts(set), expected);
    }

    void insertOrUpdateSet_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the other's attachment replaces ours") << QStringList{"2", "7"} << QStringList{"2:new", "9:new"}
                                                              << QStringList{"2:new", "7", "9:new"};
        // Id 4 is in both sets and must take the other's version. The other's remaining ids fall
        // before, between and after ours.
        QTest::newRow("interleaved") << QStringList{"1", "4", "6", "9"} << QStringList{"0:n", "4:n", "5:n", "10:n"}
                                     << QStringList{"0:n", "1", "4:n", "5:n", "6", "9", "10:n"};
        QTest::newRow("all before ours") << QStringList{"5", "6"} << QStringList{"1:n", "2:n"}
                                         << QStringList{"1:n", "2:n", "5", "6"};
        QTest::newRow("all after ours") << QStringList{"1", "2"} << QStringList{"5:n", "6:n"}
                                        << QStringList{"1", "2", "5:n", "6:n"};
        QTest::newRow("same ids") << QStringList{"1", "2"} << QStringList{"1:n", "2:n"} << QStringList{"1:n", "2:n"};
        QTest::newRow("other empty") << QStringList{"1", "2"} << QStringList{} << QStringList{"1", "2"};
        // The other's texts are out of order on purpose; its constructor sorts them before the
        // merge.
        QTest::newRow("ours empty") << QStringList{} << QStringList{"3:n", "1:n"} << QStringList{"1:n", "3:n"};
        QTest::newRow("both empty") << QStringList{} << QStringList{} << QStringList{};
    }

    void insertOrUpdateSet()
    {
        QFETCH(QStringList, initial);
        QFETCH(QStringList, other);
        QFETCH(QStringList, expected);
        const AttachmentSet otherSet(attachments(other));
        AttachmentSet set(attachments(initial));
        set.insertOrUpdate(otherSet);
        QCOMPARE(attachmentTexts(set), expected);

        // The same as inserting the other's attachments one by one.
        AttachmentSet oneByOne(attachments(initial));
        for (const Attachment &a : otherSet.attachments())
            oneByOne.insertOrUpdate(a);
        QCOMPARE(attachmentTexts(oneByOne), expected);
    }

    // The set is source and destination at once, so a merge that changed its own list while still
    // reading the argument could lose or repeat attachments.
    void insertOrUpdateItself()
    {
        AttachmentSet set(attachments({"3:a", "1:b"}));
        set.insertOrUpdate(set);
        QCOMPARE(attachmentTexts(set), (QStringList{"1:b", "3:a"}));
    }

    void largeMerge()
    {
        // Two large sets that interleave everywhere: odd ids and every third id.
        QStringList odd;
        QStringList third;
        // Below 30000 there are 15000 odd numbers and 10000 multiples of three. The 5000 odd
        // multiples of three, such as 3, 9 and 15, are in both lists and count once in the merged
        // size.
        for (int i = 0; i < 30000; ++i) {
            if (i % 2)
                odd.append(QString::number(i));
            if (i % 3 == 0)
                third.append(QString::number(i) + QStringLiteral(":n"));
        }
        AttachmentSet set(attachments(odd));
        set.insertOrUpdate(AttachmentSet(attachments(third)));
        QCOMPARE(set.size(), 15000 + 10000 - 5000);
        // Id 0 comes only from the second set and id 1 only from the first, which has no names. Id
        // 3 is in both, so its name proves that the incoming attachment replaced ours.
        QCOMPARE(set.attachments().at(0).fileName(), QStringLiteral("n"));  // 0
        QCOMPARE(set.attachments().at(1).fileName(), QString());            // 1
        QCOMPARE(set.attachments().at(2).fileName(), QStringLiteral("n"));  // 3
        // Comparing with <= makes equal neighbours count as out of order too, so this asks for
        // strictly ascending ids.
        QVERIFY(std::is_sorted(set.attachments().cbegin(), set.attachments().cend(),
                               [](const Attachment &a, const Attachment &b) { return a.attachmentId() <= b.attachmentId(); }));
    }

    void attachmentIds()
    {
        // The repeated 9 must appear once, and the ids must come out ascending whatever the input
        // order.
        QCOMPARE(AttachmentSet(attachments({"9", "2", "9", "4"})).attachmentIds().list(), (QList<qint64>{2, 4, 9}));
        QCOMPARE(AttachmentSet().attachmentIds().list(), QList<qint64>{});
    }
};

// Supplies a main function with a QCoreApplication, so no GUI is needed. The moc include below it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(AttachmentSetTest)
#include "AttachmentSetTest.moc"
