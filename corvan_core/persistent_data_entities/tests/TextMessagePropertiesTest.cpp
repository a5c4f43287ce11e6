/*
 * Checks how the read marks, the date-time duration and the combined properties of a text message
 * are turned into bytes, read back from good and damaged bytes, compared and printed. Most tests
 * are pairs: a _data slot fills a table and the slot of the same name runs once per row. Helpers
 * such as mixed() build the values, and the describe() overloads flatten results to one short
 * string, so a row states its expectation as text. Decoding tests hold a LogCapture across the
 * call, which makes silence or an exact message part of what is expected. Expected dates rely on
 * the time zone set in initTestCase().
 */
#include "ArgList.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "RecordBlobs.h"
#include "TextMessageProperties.h"

#include <QTest>

#include <ctime>

// Test data columns are stored by meta-type, so addColumn() and QFETCH need both types to be known
// to that system.
Q_DECLARE_METATYPE(TextMessageReadTimestamps)
Q_DECLARE_METATYPE(DateTimeDuration)

namespace {

// Prints the list in the order given. The sorting and the dropping of duplicates that rows such as
// {3,7} expect must therefore come from the code under test.
QString ids(const QList<qint64> &values)
{
    QStringList texts;
    for (qint64 value : values)
        texts.append(QString::number(value));
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Prints userId:utcMillis pairs in iteration order and does no sorting, so the ascending user ids
// in the expected strings also check the order of the container.
QString describe(const TextMessageReadTimestamps &readTimestamps)
{
    QStringList texts;
    for (auto it = readTimestamps.begin(); it != readTimestamps.end(); ++it)
        texts.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString describe(const DateTimeDuration &value)
{
    // Null needs a mark of its own, because a start and duration of zero is a different value and
    // prints as 0+0.
    if (value.isNull())
        return QStringLiteral("-");
    return QString::number(value.dateTimeUtcMillis()) + QLatin1Char('+') + QString::number(value.durationMillis());
}

// Groups are separated by a bar, and a group is its text, a colon and its userId@utcMillis
// entries. One reaction B by user 2 at time 22 gives {B:2@22}.
QString describe(const TextMessageUserReactions &reactions)
{
    QStringList groups;
    for (const TextMessageUserReactions::Group &group : reactions.groups()) {
        QStringList entries;
        for (const TextMessageUserReaction &entry : group)
            entries.append(QString::number(entry.userId()) + QLatin1Char('@') + QString::number(entry.utcMillis()));
        // The text is taken from the first entry, as the entries of a group share it. The test for
        // an empty group keeps constFirst() from being called on an empty list, which is not
        // allowed; such a group would print as a bare colon.
        groups.append((group.isEmpty() ? QString() : group.constFirst().reaction()) + QLatin1Char(':')
                      + entries.join(QLatin1Char(',')));
    }
    return QLatin1Char('{') + groups.join(QLatin1Char('|')) + QLatin1Char('}');
}

// Priority, last edit, read marks, issue type and status, assignees,
// date-time, replied-to id and reactions, read through the accessors so a
// failing row names the field.
QString describe(const TextMessageProperties &p)
{
    // Defaults and the expected strings in fromByteArray_data() rely on this order, so moving or
    // adding a part means rewriting them. Enumerations are printed as the numbers the blobs hold,
    // which lets a row be checked against its bytes.
    return QStringList{QString::number(p.priority().toInt()),
                       QString::number(p.lastEditedUtcMillis()),
                       describe(p.textMessageReadTimestamps()),
                       QString::number(p.issueType().toInt()),
                       QString::number(p.issueStatus().toInt()),
                       ids(p.issueAssignees().list()),
                       describe(p.dateTimeDuration()),
                       QString::number(p.repliedToTextMessageId()),
                       describe(p.textMessageUserReactions())}
        .join(QLatin1Char(' '));
}

// The text of default-constructed properties: priority 3, last edit 0, no read marks, issue type
// 1, issue status 1, no assignees, null date-time, replied-to id -1, no reactions. Decoding falls
// back to the same values, so rows use it for unreadable blobs and for absent keys alike.
const QString Defaults = QStringLiteral("3 0 {} 1 1 {} - -1 {}");

// A pair is the user id and then the time. Both are qint64, so the compiler does not notice a
// swapped pair.
TextMessageReadTimestamps readMarks(std::initializer_list<std::pair<qint64, qint64>> pairs)
{
    TextMessageReadTimestamps result;
    for (const auto &[userId, utcMillis] : pairs)
        result.insert(userId, utcMillis);
    return result;
}

TextMessageUserReactions oneReaction(const QString &text, qint64 userId, qint64 utcMillis)
{
    TextMessageUserReactions reactions;
    reactions.setUserReaction(userId, text, utcMillis);
    return reactions;
}

// Gives each of the nine fields a value other than its default, so a field lost on the way shows
// up as a difference. The last edit 0x0102 has two distinct bytes, which makes the byte order
// visible in the layout test as 02 01 and six zero bytes.
TextMessageProperties mixed()
{
    return TextMessageProperties(TextMessagePriority::High, 0x0102, readMarks({{7, 9}}), IssueType::Bug,
                                 IssueStatus::InProgress, FlatSet<qint64>{4}, DateTimeDuration(1, 2), 5,
                                 oneReaction(QStringLiteral("A"), 1, 10));
}

// mixed() with the named field changed.
TextMessageProperties mixedWithChanged(const QString &field)
{
    const TextMessageProperties m = mixed();
    // The type of kept follows the type deduced for changed. The callers therefore write
    // TextMessagePriority(...) and qint64(1): a bare enumerator or a plain 1 would make the type
    // the inner enumeration or int, and the kept value would have to be converted to that.
    const auto pick = [&](const char *name, auto changed, decltype(changed) kept) {
        return field == QLatin1String(name) ? changed : kept;
    };
    // A name that matches none of these strings, like the empty one in the "same" row of
    // equality_data(), leaves the object equal to mixed(). Keep the strings in step with the list
    // there, since a misspelt name gives an equal object and fails its row.
    return TextMessageProperties(
        pick("priority", TextMessagePriority(TextMessagePriority::Low), m.priority()),
        pick("lastEdited", qint64(1), m.lastEditedUtcMillis()),
        pick("readMarks", readMarks({{7, 8}}), m.textMessageReadTimestamps()),
        pick("issueType", IssueType(IssueType::Epic), m.issueType()),
        pick("issueStatus", IssueStatus(IssueStatus::Done), m.issueStatus()),
        pick("assignees", FlatSet<qint64>{4, 5}, m.issueAssignees()),
        pick("dateTime", DateTimeDuration(), m.dateTimeDuration()),
        pick("repliedTo", qint64(6), m.repliedToTextMessageId()),
        pick("reactions", TextMessageUserReactions(), m.textMessageUserReactions()));
}

// The three enumeration keys, so a row is about the other keys only.
QByteArray enumerationKeys()
{
    // The values are the defaults 3, 1 and 1. Without these keys decoding logs an unexpected -1
    // for each, so rows that expect a silent decode start with this or bring the keys themselves.
    return int8Entry(1, 3) + int8Entry(4, 1) + int8Entry(5, 1);
}

// The counts are written as given and not checked against numbers, so a row can announce more
// entries than it supplies. The numbers are user id and time in turn: 1, B, 1, {2, 22} is one
// group B in which user 2 reacted at 22.
QByteArray reactionsBlob(qint32 groupCount, const QString &text, qint32 entryCount, const QList<qint64> &numbers)
{
    ArgList args;
    args.appendInt32(groupCount);
    args.appendString(text);
    args.appendInt32(entryCount);
    for (qint64 number : numbers)
        args.appendInt64(number);
    return args.bytes();
}

// One line per rejected enumeration. The order matters, because the captured log is compared as a
// list: priority first, then issue type, then issue status.
QStringList unexpectedValues(std::initializer_list<int> values)
{
    QStringList lines;
    for (int value : values)
        lines.append(QStringLiteral("critical Unexpected value: ") + QString::number(value));
    return lines;
}

} // namespace

class TextMessagePropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot once before the other tests, so the zone is in force by the time a
    // date is formatted.
    void initTestCase()
    {
        // A fixed zone five and a half hours east of UTC, written as a POSIX
        // rule so no zone database is needed, makes the local date-time of
        // the date-time debug text predictable.
        qputenv("TZ", "XST-5:30");
        // Makes the C library take over the new TZ value. In a POSIX rule the offset is what must
        // be added to local time to get UTC, so the minus sign means east.
        tzset();
    }

    void readMarksLayout_data()
    {
        QTest::addColumn<TextMessageReadTimestamps>("readTimestamps");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << TextMessageReadTimestamps() << QByteArray();
        // User 5 is inserted first, yet user 2 is written first. Two records of 8 + 8 bytes fill
        // the 32 bytes, so the number of records follows from the length alone. The bytes d0 07
        // are 0x07d0, which is 2000 with the low byte first.
        QTest::newRow("ascending user id, no count")
            << readMarks({{5, 1000}, {2, 2000}})
            << hex("0200000000000000 d007000000000000 0500000000000000 e803000000000000");
        // The id -1 precedes the large positive id, so ids are ordered as signed numbers; as
        // unsigned ones, ff..ff would come last. The second record has a different value in each
        // byte, which exposes a swapped or lost byte.
        QTest::newRow("negative and wide numbers")
            << readMarks({{-1, -2}, {0x0102030405060708, 0x1112131415161718}})
            << hex("ffffffffffffffff feffffffffffffff 0807060504030201 1817161514131211");
    }

    void readMarksLayout()
    {
        QFETCH(TextMessageReadTimestamps, readTimestamps);
        QFETCH(QByteArray, expected);
        // Comparing hex text makes a failure readable byte by byte.
        QCOMPARE(readTimestamps.toByteArray().toHex(' '), expected.toHex(' '));
        // Decoding the expected bytes, not the ones just produced, checks reading independently of
        // writing.
        QCOMPARE(describe(TextMessageReadTimestamps::fromByteArray(expected)), describe(readTimestamps));
    }

    // A record takes 16 bytes, and decoding uses as many whole records as there are: 15 bytes give
    // none, 24 give one, and 32 + 15 = 47 give two. The rest is dropped without a log line.
    void readMarksFromBytes_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("expected");
        const QByteArray two = hex("0200000000000000 d007000000000000 0500000000000000 e803000000000000");
        QTest::newRow("empty") << QByteArray() << "{}";
        QTest::newRow("15 bytes") << two.left(15) << "{}";
        QTest::newRow("one record and a user id") << two.left(24) << "{2:2000}";
        QTest::newRow("two records and 8 bytes") << two + hex("0900000000000000") << "{2:2000,5:1000}";
        QTest::newRow("two records and 15 bytes") << two + two.left(15) << "{2:2000,5:1000}";
        // Records are applied in blob order, 5:1 and then 5:2, and the second replaces the first.
        QTest::newRow("a later record of the same user wins")
            << hex("0500000000000000 0100000000000000 0500000000000000 0200000000000000") << "{5:2}";
    }

    void readMarksFromBytes()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, expected);
        LogCapture capture;
        QCOMPARE(describe(TextMessageReadTimestamps::fromByteArray(blob)), expected);
        QCOMPARE(capture.lines(), QStringList());
    }

    void readMarksDebugText()
    {
        QCOMPARE(TextMessageReadTimestamps().toString(), QStringLiteral("TextMessageReadTimestamps[]"));
        QCOMPARE(readMarks({{5, 1000}, {2, 2000}}).toString(),
                 QStringLiteral("TextMessageReadTimestamps[2:2000, 5:1000]"));
    }

    // Null is written as an empty array and a pair of zeros as 16 zero bytes, so the length alone
    // tells them apart when reading.
    void dateTimeDurationLayout_data()
    {
        QTest::addColumn<DateTimeDuration>("value");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("null") << DateTimeDuration() << QByteArray();
        QTest::newRow("zeros, not null") << DateTimeDuration(0, 0) << hex("0000000000000000 0000000000000000");
        // 1700000000000 is 0x018bcfe56800 and 3600000 is 0x36ee80, each stored in eight bytes with
        // the low byte first.
        QTest::newRow("start, then duration")
            << DateTimeDuration(1700000000000, 3600000) << hex("0068e5cf8b010000 80ee360000000000");
        QTest::newRow("negative start") << DateTimeDuration(-1, 0x0102030405060708)
                                        << hex("ffffffffffffffff 0807060504030201");
    }

    void dateTimeDurationLayout()
    {
        QFETCH(DateTimeDuration, value);
        QFETCH(QByteArray, expected);
        QCOMPARE(value.toByteArray().toHex(' '), expected.toHex(' '));
        // Created after the encoding, so the silence checked below concerns decoding, including
        // that of an empty array to null.
        LogCapture capture;
        QVERIFY(DateTimeDuration::fromByteArray(expected) == value);
        QCOMPARE(capture.lines(), QStringList());
    }

    // Longer input is refused just like shorter input, so 17 or 32 bytes are not cut down to 16.
    // This is stricter than the read marks, where a tail is ignored. Length 0 has no row here
    // because it is the regular form of null.
    void dateTimeDurationFromBadLength_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::newRow("15 bytes") << QByteArray(15, '\1');
        QTest::newRow("17 bytes") << QByteArray(17, '\1');
        QTest::newRow("two values") << QByteArray(32, '\1');
        QTest::newRow("1 byte") << QByteArray(1, '\0');
    }

    void dateTimeDurationFromBadLength()
    {
        QFETCH(QByteArray, blob);
        LogCapture capture;
        // The caller gets null, the same result as for an empty array, so the logged line with the
        // length is what distinguishes bad data from an absent date-time.
        QVERIFY(DateTimeDuration::fromByteArray(blob).isNull());
        QCOMPARE(capture.lines(),
                 QStringList{QStringLiteral("critical Wrong serializedForm.length() ") + QString::number(blob.size())});
    }

    void dateTimeDurationDebugText_data()
    {
        QTest::addColumn<DateTimeDuration>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << DateTimeDuration() << "DateTimeDuration[Null]";
        // Time zero is midnight UTC, which the test zone turns into 05:30:00. The stored number is
        // printed unshifted beside it.
        QTest::newRow("epoch, shown in local time")
            << DateTimeDuration(0, 3600000)
            << "DateTimeDuration[m_dateTimeUtcMillis=0 (Thu Jan 1 05:30:00 1970), m_durationMillis=3600000]";
        // In UTC this is 22:13:20 on 14 November. Adding 5:30 passes midnight, so the weekday and
        // the date must change along with the hour.
        QTest::newRow("a later day")
            << DateTimeDuration(1700000000000, 0)
            << "DateTimeDuration[m_dateTimeUtcMillis=1700000000000 (Wed Nov 15 03:43:20 2023), m_durationMillis=0]";
    }

    void dateTimeDurationDebugText()
    {
        QFETCH(DateTimeDuration, value);
        QFETCH(QString, expected);
        QCOMPARE(value.toDebugString(), expected);
    }

    // An expected line is one entry: 04 and the key in two bytes, 18 and a length in four bytes,
    // then the item behind its own tag byte. For key 2 the length is 9, the tag 08 plus eight
    // bytes of value. Fields at their default are written as well.
    void propertiesLayout_data()
    {
        QTest::addColumn<TextMessageProperties>("properties");
        QTest::addColumn<QByteArray>("expected");
        // Keys 1..9 ascending, each an Int16 key and a ByteArray holding one item.
        QTest::newRow("defaults") << TextMessageProperties()
                                  << hex("04 0100 18 02000000 02 03"
                                         "04 0200 18 09000000 08 0000000000000000"
                                         "04 0300 18 05000000 18 00000000"
                                         "04 0400 18 02000000 02 01"
                                         "04 0500 18 02000000 02 01"
                                         "04 0600 18 05000000 12 00000000"
                                         "04 0700 18 05000000 18 00000000"
                                         "04 0800 18 09000000 08 ffffffffffffffff"
                                         "04 0900 18 05000000 18 00000000");
        // Lengths nest. One read mark takes 16 bytes (hex 10), and its tag and length make that 21
        // (hex 15). The reactions take 5 + 6 + 5 + 9 + 9 = 34 bytes (hex 22) for group count,
        // text, entry count, user id and time, and 39 (hex 27) with their wrapper.
        QTest::newRow("mixed") << mixed()
                               << hex("04 0100 18 02000000 02 02"
                                      "04 0200 18 09000000 08 0201000000000000"
                                      "04 0300 18 15000000 18 10000000 0700000000000000 0900000000000000"
                                      "04 0400 18 02000000 02 03"
                                      "04 0500 18 02000000 02 03"
                                      "04 0600 18 0d000000 12 01000000 0400000000000000"
                                      "04 0700 18 15000000 18 10000000 0100000000000000 0200000000000000"
                                      "04 0800 18 09000000 08 0500000000000000"
                                      "04 0900 18 27000000 18 22000000"
                                      "   06 01000000  1a 01000000 41  06 01000000"
                                      "   08 0100000000000000  08 0a00000000000000");
    }

    // Fixes the stored form itself. A change made alike to writing and reading would pass
    // roundTrip() and still leave blobs stored earlier unreadable.
    void propertiesLayout()
    {
        QFETCH(TextMessageProperties, properties);
        QFETCH(QByteArray, expected);
        QCOMPARE(properties.toByteArray().toHex(' '), expected.toHex(' '));
    }

    void roundTrip_data()
    {
        QTest::addColumn<TextMessageProperties>("properties");
        QTest::newRow("defaults") << TextMessageProperties();
        QTest::newRow("mixed") << mixed();
        // Users 3 and 4 share a reaction and user 5 has another, which makes two groups. The first
        // text is one character made of two UTF-16 units, so code that treats the units separately
        // would damage it.
        TextMessageUserReactions reactions = oneReaction(QStringLiteral("\U0001F44D"), 3, 100);
        reactions.setUserReaction(4, QStringLiteral("\U0001F44D"), 200);
        reactions.setUserReaction(5, QStringLiteral("ok"), 300);
        // Uses values close to what "none" looks like: a replied-to id of 0 beside the default -1,
        // a negative last edit, and a date-time of -1 with duration 0 that must not become null.
        QTest::newRow("meeting with reactions")
            << TextMessageProperties(TextMessagePriority::Blocker, -5, readMarks({{1, 2}, {3, 4}, {5, 6}}),
                                     IssueType::MergeRequest, IssueStatus::Declined, FlatSet<qint64>{9, 2, 5},
                                     DateTimeDuration(-1, 0), 0, reactions);
    }

    void roundTrip()
    {
        QFETCH(TextMessageProperties, properties);
        LogCapture capture;
        const TextMessageProperties read = TextMessageProperties::fromByteArray(properties.toByteArray());
        // Compared as text first, because a failure then shows which field differs, while the
        // equality check below reports only true or false.
        QCOMPARE(describe(read), describe(properties));
        QVERIFY(read == properties);
        QCOMPARE(capture.lines(), QStringList());
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        // An empty blob counts as readable but without entries, so the enumerations are looked up
        // and logged as -1. The other six fields fall back silently.
        QTest::newRow("empty blob: missing enumerations logged")
            << QByteArray() << Defaults << unexpectedValues({-1, -1, -1});
        QTest::newRow("garbage") << hex("ff ff ff") << Defaults << none;
        // One byte missing at the end discards the whole blob. The eight complete entries before
        // it are not used, and no enumeration is logged.
        QTest::newRow("truncated") << mixed().toByteArray().chopped(1) << Defaults << none;
        // The bytes ffffff7f are the length 0x7fffffff, the largest an Int32 can hold, with just
        // two bytes behind it.
        QTest::newRow("length beyond the end") << hex("04 0100 18 ffffff7f 02 01") << Defaults << none;
        QTest::newRow("assignees sorted, duplicates dropped")
            << enumerationKeys() + int64ListEntry(6, {7, 3, 7}) << "3 0 {} 1 1 {3,7} - -1 {}" << none;
        // Issue status 7 is accepted here, while 6 is rejected in the out of range row below, so
        // the valid status numbers have a gap and a plain upper limit would not describe them.
        QTest::newRow("every key by hand")
            << int8Entry(1, 0) + int64Entry(2, 77) + byteArrayEntry(3, readMarks({{8, 80}}).toByteArray())
                   + int8Entry(4, 7) + int8Entry(5, 7) + int64ListEntry(6, {1})
                   + byteArrayEntry(7, DateTimeDuration(10, 20).toByteArray()) + int64Entry(8, 66)
                   + byteArrayEntry(9, reactionsBlob(1, QStringLiteral("B"), 1, {2, 22}))
            << "0 77 {8:80} 7 7 {1} 10+20 66 {B:2@22}" << none;
        // Key 8 comes last to show that reading continues past unknown keys, zero and negative
        // ones included.
        QTest::newRow("unknown keys ignored")
            << enumerationKeys() + int64Entry(0, 1) + int64Entry(10, 1) + int64Entry(-3, 1) + int64Entry(8, 12)
            << "3 0 {} 1 1 {} - 12 {}" << none;
        // Two fields show the rule: the replied-to id goes from 1 to 2, and priority 0 replaces
        // the 3 from enumerationKeys().
        QTest::newRow("a later duplicate wins")
            << enumerationKeys() + int64Entry(8, 1) + int64Entry(8, 2) + int8Entry(1, 0) << "0 0 {} 1 1 {} - 2 {}"
            << none;
        // The number 2 is a valid priority, but as an Int32 it is treated as absent and not
        // converted, so the log shows -1.
        QTest::newRow("priority of another tag")
            << int32Entry(1, 2) + int8Entry(4, 2) + int8Entry(5, 2) << "3 0 {} 2 2 {} - -1 {}" << unexpectedValues({-1});
        // These numbers are read and then refused, so the log carries them as they are. Each field
        // falls back on its own.
        QTest::newRow("enumerations out of range")
            << int8Entry(1, 9) + int8Entry(4, 0) + int8Entry(5, 6) << Defaults << unexpectedValues({9, 0, 6});
        // The same kind of mismatch as for the priority above, but an id falls back to -1 without
        // a log line.
        QTest::newRow("replied-to id of another tag")
            << enumerationKeys() + int32Entry(8, 4) << Defaults << none;
        // Of the 16 + 9 bytes the one whole record is kept and the tail dropped.
        QTest::newRow("read marks with a tail")
            << enumerationKeys() + byteArrayEntry(3, readMarks({{8, 80}}).toByteArray() + QByteArray(9, 'x'))
            << "3 0 {8:80} 1 1 {} - -1 {}" << none;
        QTest::newRow("date-time of 15 bytes")
            << enumerationKeys() + byteArrayEntry(7, QByteArray(15, '\0')) << Defaults
            << QStringList{"critical Wrong serializedForm.length() 15"};
        // Two entries are announced and one is supplied. Counting from 0, the items are group
        // count, text, entry count, user id and time, so the second user id is sought at index 5
        // and not found. The reactions are dropped entirely, the readable entry included, and key
        // 2 behind them is still read.
        QTest::newRow("broken reactions, other keys kept")
            << enumerationKeys() + byteArrayEntry(9, reactionsBlob(1, QStringLiteral("B"), 2, {2, 22})) + int64Entry(2, 5)
            << "3 5 {} 1 1 {} - -1 {}" << QStringList{"critical \"Cannot read qint64 by index 5\""};
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(describe(TextMessageProperties::fromByteArray(blob)), expected);
        QCOMPARE(capture.lines(), log);
    }

    // An unreadable blob, one without key 3 and one with another type under it give the same empty
    // result, so a caller cannot tell these cases apart.
    void readMarksOnly_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full blob") << mixed().toByteArray() << "{7:9}";
        QTest::newRow("only key 3") << byteArrayEntry(3, readMarks({{1, 2}, {3, 4}}).toByteArray()) << "{1:2,3:4}";
        QTest::newRow("empty blob") << QByteArray() << "{}";
        QTest::newRow("no key 3") << enumerationKeys() << "{}";
        QTest::newRow("key 3 of another tag") << int64Entry(3, 5) << "{}";
        QTest::newRow("garbage") << hex("18 ffff") << "{}";
    }

    void readMarksOnly()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, expected);
        // Nothing but the read marks is decoded, so missing enumerations log nothing.
        LogCapture capture;
        QCOMPARE(describe(TextMessageProperties::textMessageReadTimestampsFromByteArray(blob)), expected);
        QCOMPARE(capture.lines(), QStringList());
    }

    void equality_data()
    {
        QTest::addColumn<QString>("changedField");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << "" << true;
        // One row per field, so a field forgotten in the comparison fails under its own name.
        for (const char *field : {"priority", "lastEdited", "readMarks", "issueType", "issueStatus", "assignees",
                                  "dateTime", "repliedTo", "reactions"})
            QTest::newRow(field) << field << false;
    }

    void equality()
    {
        QFETCH(QString, changedField);
        QFETCH(bool, equal);
        const TextMessageProperties other = mixedWithChanged(changedField);
        // The two operators are called with their operands swapped, so they must agree with each
        // other in both directions.
        QCOMPARE(mixed() == other, equal);
        QCOMPARE(other != mixed(), !equal);
    }

    void debugText()
    {
        QCOMPARE(TextMessageProperties().toString(),
                 QStringLiteral("TextMessageProperties[m_priority.name()=Normal, m_lastEditedUtcMillis=0, "
                                "m_textMessageReadTimestamps=TextMessageReadTimestamps[], m_issueType.name()=Task, "
                                "m_issueStatus.name()=Backlog, m_issueAssignees={}, "
                                "m_dateTimeDuration.toDebugString()=DateTimeDuration[Null], "
                                "m_repliedToTextMessageId=-1]"));
        // The reactions are left out.
        const TextMessageProperties p(TextMessagePriority::Blocker, 12, readMarks({{5, 1}, {2, 3}}),
                                      IssueType::FeatureRequest, IssueStatus::ToVerify, FlatSet<qint64>{9, 5},
                                      DateTimeDuration(0, 60000), 4, oneReaction(QStringLiteral("A"), 1, 10));
        // The marks are given as 5, 2 and the assignees as 9, 5, and both are expected in
        // ascending order. The date again depends on the zone from initTestCase().
        QCOMPARE(p.toString(),
                 QStringLiteral("TextMessageProperties[m_priority.name()=Blocker, m_lastEditedUtcMillis=12, "
                                "m_textMessageReadTimestamps=TextMessageReadTimestamps[2:3, 5:1], "
                                "m_issueType.name()=FeatureRequest, m_issueStatus.name()=ToVerify, "
                                "m_issueAssignees={5,9}, m_dateTimeDuration.toDebugString()=DateTimeDuration["
                                "m_dateTimeUtcMillis=0 (Thu Jan 1 05:30:00 1970), m_durationMillis=60000], "
                                "m_repliedToTextMessageId=4]"));
    }
};

// Provides a main() with a QCoreApplication, so the test needs no display. The .moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TextMessagePropertiesTest)
#include "TextMessagePropertiesTest.moc"
