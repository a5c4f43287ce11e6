#include "ArgList.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "RecordBlobs.h"
#include "TextMessageUserReactions.h"

#include <QDateTime>
#include <QTest>

namespace {

// Groups as "text:user@time,user@time | text:..." in list order; an empty
// group has no entry to take a text from and prints as ":".
QString reactionsText(const TextMessageUserReactions &reactions)
{
    QStringList groups;
    for (const TextMessageUserReactions::Group &group : reactions.groups()) {
        QStringList entries;
        for (const TextMessageUserReaction &entry : group)
            entries.append(QString::number(entry.userId()) + QLatin1Char('@') + QString::number(entry.utcMillis()));
        groups.append((group.isEmpty() ? QString() : group.constFirst().reaction()) + QLatin1Char(':')
                      + entries.join(QLatin1Char(',')));
    }
    return groups.join(QStringLiteral(" | "));
}

// The blob of groups written in the form reactionsText() prints, exactly as
// given: rows can hold unsorted, duplicate, invalid entries and empty groups.
QByteArray blob(const QString &description)
{
    if (description.isEmpty())
        return QByteArray();
    const QStringList groups = description.split(QStringLiteral(" | "));
    ArgList args;
    args.appendInt32(static_cast<qint32>(groups.size()));
    for (const QString &group : groups) {
        const qsizetype colon = group.lastIndexOf(QLatin1Char(':'));
        const QString entries = group.mid(colon + 1);
        const QStringList list = entries.isEmpty() ? QStringList() : entries.split(QLatin1Char(','));
        args.appendString(group.left(colon));
        args.appendInt32(static_cast<qint32>(list.size()));
        for (const QString &entry : list) {
            const QStringList parts = entry.split(QLatin1Char('@'));
            args.appendInt64(parts.at(0).toLongLong());
            args.appendInt64(parts.at(1).toLongLong());
        }
    }
    return args.bytes();
}

TextMessageUserReactions decoded(const QString &description)
{
    return TextMessageUserReactions::fromByteArray(blob(description));
}

// Items of a blob written one by one, for blobs that break the layout.
struct Items
{
    ArgList args;
    Items &i32(qint32 value) { return args.appendInt32(value), *this; }
    Items &i64(qint64 value) { return args.appendInt64(value), *this; }
    Items &text(const char *value) { return args.appendString(QString::fromUtf8(value)), *this; }
    operator QByteArray() const { return args.bytes(); }
};

} // namespace

class TextMessageUserReactionsTest : public QObject
{
    Q_OBJECT

private slots:
    void setUserReaction_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps"); // "user text time"; "-" for an empty text
        QTest::addColumn<QString>("expected");
        const QString abc = QStringLiteral("A:1@10,2@20 | B:3@30");
        QTest::newRow("first reactions") << "" << QStringList{"1 A 10", "2 A 20", "3 B 30"} << abc;
        QTest::newRow("moving to another group, larger group first")
            << abc << QStringList{"1 B 40"} << "B:3@30,1@40 | A:2@20";
        QTest::newRow("the same reaction again withdraws it")
            << abc << QStringList{"1 B 40", "1 B 50"} << "B:3@30 | A:2@20";
        QTest::newRow("empty text withdraws, an emptied group goes")
            << abc << QStringList{"1 B 40", "1 B 50", "3 - 60"} << "A:2@20";
        QTest::newRow("negative user id") << abc << QStringList{"-1 A 40", "-1 - 40"} << abc;
        QTest::newRow("empty text for a user without an entry") << abc << QStringList{"9 - 40"} << abc;
        QTest::newRow("entries in time order")
            << abc << QStringList{"4 A 15", "5 A 5"} << "A:5@5,1@10,4@15,2@20 | B:3@30";
        QTest::newRow("an equal time goes before") << "A:1@10" << QStringList{"2 A 10"} << "A:2@10,1@10";
        QTest::newRow("a new text starts a group at the end")
            << abc << QStringList{"4 C 40"} << "A:1@10,2@20 | B:3@30 | C:4@40";
        QTest::newRow("texts compare exactly") << "a:1@10" << QStringList{"2 A 20"} << "a:1@10 | A:2@20";
        // Decoding keeps what a blob holds; a change makes the structure sound again.
        QTest::newRow("one entry per user after a change")
            << "B:1@10 | A:1@20,2@30" << QStringList{"1 A 40"} << "A:2@30,1@40";
        QTest::newRow("a change drops empty groups and sorts by size")
            << ": | A:1@10 | B:2@20,3@30" << QStringList{"4 A 40"} << "A:1@10,4@40 | B:2@20,3@30";
        QTest::newRow("nothing to withdraw keeps a decoded blob as it is")
            << ": | A:1@10 | B:2@20,3@30" << QStringList{"9 - 40"} << ": | A:1@10 | B:2@20,3@30";
    }

    void setUserReaction()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        TextMessageUserReactions reactions = decoded(start);
        QCOMPARE(reactionsText(reactions), start);
        for (const QString &step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            const QString text = parts.at(1) == QLatin1String("-") ? QString() : parts.at(1);
            reactions.setUserReaction(parts.at(0).toLongLong(), text, parts.at(2).toLongLong());
        }
        QCOMPARE(reactionsText(reactions), expected);
    }

    void setUserReactionTakesTheCurrentTime()
    {
        TextMessageUserReactions reactions;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        reactions.setUserReaction(7, QStringLiteral("A"));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(reactions.groups().size(), 1);
        const TextMessageUserReaction &entry = reactions.groups().constFirst().constFirst();
        QCOMPARE(entry.userId(), 7);
        QVERIFY(entry.utcMillis() >= before && entry.utcMillis() <= after);
    }

    void layout()
    {
        TextMessageUserReactions reactions;
        QCOMPARE(reactions.toByteArray(), QByteArray());
        reactions.setUserReaction(1, QStringLiteral("A"), 10);
        reactions.setUserReaction(2, QStringLiteral("\u00e9"), 20);
        reactions.setUserReaction(3, QStringLiteral("\u00e9"), 30);
        // Group count; per group its text, entry count and (user, time) pairs.
        QCOMPARE(reactions.toByteArray().toHex(' '),
                 hex("06 02000000"
                     "1a 02000000 c3a9  06 02000000  08 0200000000000000 08 1400000000000000"
                     "                               08 0300000000000000 08 1e00000000000000"
                     "1a 01000000 41    06 01000000  08 0100000000000000 08 0a00000000000000")
                     .toHex(' '));
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        QTest::newRow("empty") << QByteArray() << "" << none;
        QTest::newRow("entries sorted by time") << blob("A:2@30,1@10,3@20") << "A:1@10,3@20,2@30" << none;
        QTest::newRow("invalid entries dropped") << blob("A:-1@5,1@10,-7@1") << "A:1@10" << none;
        QTest::newRow("groups kept as they are")
            << blob("A:1@10 | B:2@20,3@30 | A:4@40 | :") << "A:1@10 | B:2@20,3@30 | A:4@40 | :" << none;
        QTest::newRow("a user in two groups kept") << blob("A:1@10 | B:1@20") << "A:1@10 | B:1@20" << none;
        QTest::newRow("negative entry count reads no entries")
            << QByteArray(Items().i32(2).text("A").i32(-1).text("B").i32(1).i64(5).i64(50)) << ": | B:5@50" << none;
        QTest::newRow("negative group count") << QByteArray(Items().i32(-1).text("A")) << "" << none;
        QTest::newRow("items after the last group ignored")
            << QByteArray(Items().i32(1).text("A").i32(1).i64(1).i64(10).text("junk")) << "A:1@10" << none;
        QTest::newRow("group count beyond the groups")
            << QByteArray(Items().i32(1000000).text("A").i32(1).i64(1).i64(10)) << ""
            << readerError("Cannot read QString by index 5");
        QTest::newRow("entry count beyond the entries")
            << QByteArray(Items().i32(1).text("A").i32(0x7fffffff).i64(1).i64(10)) << ""
            << readerError("Cannot read qint64 by index 5");
        QTest::newRow("a broken second group drops the first")
            << QByteArray(Items().i32(2).text("A").i32(1).i64(1).i64(10).text("B").i32(1).i64(2)) << ""
            << readerError("Cannot read qint64 by index 8");
        QTest::newRow("time missing from a pair")
            << QByteArray(Items().i32(1).text("A").i32(1).i64(1)) << "" << readerError("Cannot read qint64 by index 4");
        QTest::newRow("wrong tag for the group count")
            << QByteArray(Items().i64(1).text("A").i32(1).i64(1).i64(10)) << ""
            << readerError("Cannot read qint32 by index 0");
        QTest::newRow("wrong tag for the text")
            << QByteArray(Items().i32(1).i32(1).i32(1).i64(1).i64(10)) << ""
            << readerError("Cannot read QString by index 1");
        QTest::newRow("truncated") << blob("A:1@10").chopped(1) << ""
                                   << readerError("Cannot create ArgList from QByteArray");
        QTest::newRow("garbage") << hex("ff 00 01") << "" << readerError("Cannot create ArgList from QByteArray");
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(reactionsText(TextMessageUserReactions::fromByteArray(bytes)), expected);
        QCOMPARE(capture.lines(), log);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("none") << "";
        QTest::newRow("one") << "A:1@10";
        QTest::newRow("several, empty group and equal texts") << "B:2@20,3@30 | A:1@10 | : | \U0001F600:4@-5";
    }

    void roundTrip()
    {
        QFETCH(QString, description);
        const TextMessageUserReactions reactions = decoded(description);
        QCOMPARE(reactionsText(reactions), description);
        LogCapture capture;
        const TextMessageUserReactions again = TextMessageUserReactions::fromByteArray(reactions.toByteArray());
        QCOMPARE(reactionsText(again), description);
        QVERIFY(again == reactions);
        QCOMPARE(capture.lines(), QStringList());
    }

    void equality_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << "A:1@10 | B:2@20" << "A:1@10 | B:2@20" << true;
        QTest::newRow("group order") << "A:1@10 | B:2@20" << "B:2@20 | A:1@10" << false;
        QTest::newRow("time") << "A:1@10" << "A:1@11" << false;
        QTest::newRow("user") << "A:1@10" << "A:2@10" << false;
        QTest::newRow("text") << "A:1@10" << "B:1@10" << false;
        QTest::newRow("one more entry") << "A:1@10" << "A:1@10,2@20" << false;
        QTest::newRow("one more group") << "A:1@10" << "A:1@10 | C:" << false;
        QTest::newRow("empty groups of other texts") << "A:" << "B:" << true;
    }

    void equality()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(decoded(a) == decoded(b), equal);
        QCOMPARE(decoded(a) != decoded(b), !equal);
    }

    void entryEquality_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("utcMillis");
        QTest::addColumn<bool>("equalsTheDefault");
        QTest::newRow("null text") << QString() << qint64(4) << qint64(9) << true;
        QTest::newRow("negative user id") << QStringLiteral("A") << qint64(-2) << qint64(9) << true;
        QTest::newRow("valid") << QStringLiteral("A") << qint64(0) << qint64(0) << false;
    }

    void entryEquality()
    {
        // Every invalid entry stands for "none", whatever its fields hold.
        QFETCH(QString, text);
        QFETCH(qint64, userId);
        QFETCH(qint64, utcMillis);
        QFETCH(bool, equalsTheDefault);
        const TextMessageUserReaction entry(text, userId, utcMillis);
        QCOMPARE(entry.isValid(), !equalsTheDefault);
        QCOMPARE(entry == TextMessageUserReaction(), equalsTheDefault);
        QVERIFY(entry == TextMessageUserReaction(text, userId, utcMillis));
    }
};

QTEST_GUILESS_MAIN(TextMessageUserReactionsTest)
#include "TextMessageUserReactionsTest.moc"
