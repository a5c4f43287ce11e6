/*
 * Tests the serializers that turn entities and collections of them into tagged items and back. The
 * sample values have hand-written records as counterparts; write tests compare bytes, and read
 * tests compare the texts that describe() gives. Reading goes through readerFor, which picks the
 * serializer overload by a row's kind and starts from a target with id 999, so a row can check the
 * result flag, the value and the log together. A collection is a list of ByteArray items, one per
 * record. The last tests cover the byte budget for text messages and complete round trips.
 */
#include "AttachmentSerializer.h"
#include "HexBytes.h"
#include "ItemBytes.h"
#include "LogCapture.h"
#include "RoomSerializer.h"
#include "TextMessageSerializer.h"
#include "UserPictureSerializer.h"
#include "UserSerializer.h"

#include <QStringList>
#include <QTest>

#include <QHash>

#include <functional>

using client_server_protocol::AttachmentSerializer;
using client_server_protocol::TextMessageSerializer;
using client_server_protocol_impl::RoomSerializer;
using client_server_protocol_impl::UserPictureSerializer;
using client_server_protocol_impl::UserSerializer;

namespace {

namespace ib = item_bytes;

// Every field as text, the ones that debug texts hide or shorten included.
QString describe(const TextMessage &value) { return value.toString(); }
QString describe(const Attachment &value) { return value.toString(); }
QString describe(const Room &value) { return value.toString(); }
// The hash is appended so that a record which loses or alters it fails the comparison.
QString describe(const User &value) { return value.toString() + QStringLiteral(" hash=") + value.passwordHash(); }
QString describe(const UserPicture &value)
{
    return value.toString() + QStringLiteral(" image=") + QString::fromLatin1(value.imageData().toHex());
}

// The overloads for single elements must be declared above this template, so that its call to
// describe can find them. Elements keep their order in the text, so a comparison checks order as
// well; an empty list gives {}.
template<typename Element>
QString describeAll(const QList<Element> &elements)
{
    QStringList parts;
    for (const Element &element : elements)
        parts.append(describe(element));
    return QLatin1Char('{') + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
}

QString describe(const TextMessageSet &value) { return describeAll(value.textMessages()); }
QString describe(const AttachmentSet &value) { return describeAll(value.attachments()); }
QString describe(const RoomSet &value) { return describeAll(value.rooms()); }
QString describe(const QList<User> &value) { return describeAll(value); }

// Serves both user() and userRecord(), so the properties bytes on the two sides come from the same
// value.
UserProperties withEmail(const QString &emailAddress)
{
    UserProperties properties;
    properties.setEmailAddress(emailAddress);
    return properties;
}

// Used by room() and by roomRecord(), which keeps the value and its expected bytes in step.
const RoomProperties selfJoinable(RoomPermissions(), false, true, true);

// issueRecord spells out these same values by hand, so the two must be changed together. Only the
// id varies between samples.
TextMessage issue(qint64 id)
{
    return TextMessage(id, 2, 3, 0, TextMessageType::Issue, TextMarkupType::TextMarkdown, QStringLiteral("fix \u00e9"),
                       TextMessageProperties(), 100, 200);
}

// attachmentRecord is the byte form of this value: state 15, size 4096 and the three bytes 00ff10.
Attachment attachment(qint64 id)
{
    return Attachment(id, 20, 30, AttachmentState::ReadyForDownloadFromServerToClient, QStringLiteral("a.png"), 4096,
                      hex("00ff10"), AttachmentProperties(true), 100, 200);
}

// The status is Suspended, which is also what an unknown status falls back to. The row for that
// case therefore expects this same user and relies on the log line to show that the fallback ran.
User user(qint64 id)
{
    return User(id, QStringLiteral("ann"), QStringLiteral("5baa61e4"), UserStatus::Suspended, true,
                withEmail(QStringLiteral("ann@example.org")), 100, 200);
}

Room room(qint64 id)
{
    return Room(id, RoomType::Public, QStringLiteral("lobby"), selfJoinable, 100, 200);
}

// The records of the values above, item by item.
QByteArray issueRecord(qint64 id)
{
    return ib::int64(id) + hex("08 0200000000000000  08 0300000000000000  08 0000000000000000"
                               "04 0001  02 03  1A 06000000 666978 20 C3A9")
           + ib::byteArray(TextMessageProperties().toByteArray()) + hex("08 6400000000000000  08 C800000000000000");
}

QByteArray attachmentRecord(qint64 id)
{
    // Three Int64 items fill offsets 0 to 26, so the state's tag is at 27 and its value at 28. The
    // size 4096 is 0x1000, written as 0010 and six zero bytes.
    return ib::int64(id) + hex("08 1400000000000000  08 1E00000000000000") + ib::int8(15)
           + hex("1A 05000000 612E706E67  08 0010000000000000  18 03000000 00FF10")
           + ib::byteArray(AttachmentProperties(true).toByteArray()) + ib::int64(100) + ib::int64(200);
}

QByteArray userRecord(qint64 id)
{
    // The id takes offsets 0 to 8, the name 9 to 16 and the hash 17 to 29. The status value is
    // therefore at 31 and the tag of the admin flag at 32; the read rows change those two bytes.
    return ib::int64(id) + hex("1A 03000000 616E6E  1A 08000000 3562616136316534  02 01  01 01")
           + ib::byteArray(withEmail(QStringLiteral("ann@example.org")).toByteArray()) + ib::int64(100)
           + ib::int64(200);
}

QByteArray roomRecord(qint64 id)
{
    // The type item follows the 9 bytes of the id, with its tag at offset 9 and its value at 10.
    return ib::int64(id) + hex("02 01  1A 05000000 6C6F626279") + ib::byteArray(selfJoinable.toByteArray())
           + ib::int64(100) + ib::int64(200);
}

// What a read returned and the text of the target afterwards, whether or not the read succeeded.
struct ReadOutcome
{
    bool ok;
    QString value;
};

// Reads into a target that already holds something, so a refusal shows
// that the target was left as it was.
template<typename Value>
ReadOutcome readInto(Value target, bool (*read)(const QByteArray &, Value *), const QByteArray &bytes)
{
    // target is a by-value copy, so a read cannot disturb the starting value used by later rows.
    const bool ok = read(bytes, &target);
    return {ok, describe(target)};
}

// 999 is not the id of a record in the read rows, so a target still showing it was left alone.
const TextMessage textMessageBefore = issue(999);
const QList<User> usersBefore{user(999)};

using Reader = std::function<ReadOutcome(const QByteArray &)>;

// Value fixes the type of the function pointer, and that selects between the fromByteArray
// overloads for one element and for a collection. The starting value is captured by copy and may
// be a temporary.
template<typename Value>
Reader reader(const Value &before, bool (*read)(const QByteArray &, Value *))
{
    return [before, read](const QByteArray &bytes) { return readInto(before, read, bytes); };
}

// What each kind of row reads into, and the value that target holds before.
Reader readerFor(const QString &kind)
{
    static const QHash<QString, Reader> readers{
        {"TextMessage", reader<TextMessage>(textMessageBefore, &TextMessageSerializer::fromByteArray)},
        {"Attachment", reader<Attachment>(attachment(999), &AttachmentSerializer::fromByteArray)},
        {"User", reader<User>(user(999), &UserSerializer::fromByteArray)},
        {"Room", reader<Room>(room(999), &RoomSerializer::fromByteArray)},
        {"UserPicture", reader<UserPicture>(UserPicture(999, "x", {}, 1, 2), &UserPictureSerializer::fromByteArray)},
        {"TextMessageSet",
         reader<TextMessageSet>(TextMessageSet(textMessageBefore), &TextMessageSerializer::fromByteArray)},
        {"AttachmentSet",
         reader<AttachmentSet>(AttachmentSet({attachment(999)}), &AttachmentSerializer::fromByteArray)},
        {"RoomSet", reader<RoomSet>(RoomSet({room(999)}), &RoomSerializer::fromByteArray)},
        {"UserList", reader<QList<User>>(usersBefore, &UserSerializer::fromByteArray)},
    };
    // An unknown kind gives an empty function, and calling that throws, so the kind in a row must
    // be one of the keys above.
    return readers.value(kind);
}

// A collection blob: one ByteArray item per record.
QByteArray blobs(const QList<QByteArray> &records)
{
    // An empty record still adds an item, a ByteArray of length 0. That is how a null element
    // shows up inside a collection.
    QByteArray bytes;
    for (const QByteArray &record : records)
        bytes += ib::byteArray(record);
    return bytes;
}

// A text message record whose list item (tag, length and record) takes
// exactly itemBytes bytes.
TextMessage messageTakingBytes(qint64 id, int itemBytes)
{
    // Measures the record with an empty text first. Ids are written at a fixed width, so the size
    // does not depend on the id given.
    const qsizetype withoutText = TextMessageSerializer::toByteArray(
                                      TextMessage(id, 1, 1, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                  QString(), TextMessageProperties(), 0, 0))
                                      .size();
    // 5 is the tag and the four length bytes of the list item, and each x adds one byte. For 300
    // bytes the text gets 295 - withoutText characters, so itemBytes must be at least 5 +
    // withoutText.
    return TextMessage(id, 1, 1, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                       QString(itemBytes - 5 - withoutText, QLatin1Char('x')), TextMessageProperties(), 0, 0);
}

} // namespace

class EntitySerializersTest : public QObject
{
    Q_OBJECT

private slots:
    void writesRecords_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        // The type has to be an Int16 because 256 does not fit into one byte; the markup type
        // beside it is an Int8.
        QTest::newRow("text message: Issue as Int16 256")
            << TextMessageSerializer::toByteArray(issue(1)) << issueRecord(1);
        QTest::newRow("attachment") << AttachmentSerializer::toByteArray(attachment(7)) << attachmentRecord(7);
        // The serializer writes the hash it is given. Leaving it out is up to the message, as
        // CreateUserResponse does.
        QTest::newRow("user: hash as held") << UserSerializer::toByteArray(user(42)) << userRecord(42);
        QTest::newRow("room") << RoomSerializer::toByteArray(room(5)) << roomRecord(5);
        // The empty third item holds the place of the properties, so the last two numbers stay at
        // index 3 and 4.
        QTest::newRow("user picture: empty properties item")
            << UserPictureSerializer::toByteArray(UserPicture(42, "abc", {}, 100, 200))
            << hex("08 2A00000000000000  18 03000000 616263  18 00000000  08 6400000000000000  08 C800000000000000");
        // A null entity writes no bytes at all, not a record of zeros. Reading relies on this:
        // empty bytes give back the null value.
        QTest::newRow("null text message") << TextMessageSerializer::toByteArray(TextMessage()) << QByteArray();
        QTest::newRow("null attachment") << AttachmentSerializer::toByteArray(Attachment()) << QByteArray();
        QTest::newRow("null user") << UserSerializer::toByteArray(User()) << QByteArray();
        QTest::newRow("null room") << RoomSerializer::toByteArray(Room()) << QByteArray();
        QTest::newRow("null user picture") << UserPictureSerializer::toByteArray(UserPicture()) << QByteArray();
        // The set is built as 9, 5 but written as 5, 9. A user list is not sorted, as its row
        // below shows.
        QTest::newRow("room set: id order") << RoomSerializer::toByteArray(RoomSet({room(9), room(5)}))
                                            << blobs({roomRecord(5), roomRecord(9)});
        // The null attachment comes before id 7 and keeps its place as an item of length 0.
        QTest::newRow("attachment set: a null element is an empty blob")
            << AttachmentSerializer::toByteArray(AttachmentSet({attachment(7), Attachment()}))
            << blobs({QByteArray(), attachmentRecord(7)});
        QTest::newRow("user list: list order") << UserSerializer::toByteArray(QList<User>{user(9), user(5)})
                                               << blobs({userRecord(9), userRecord(5)});
        QTest::newRow("empty room set") << RoomSerializer::toByteArray(RoomSet()) << QByteArray();
        // 2147483647 is the largest int and serves as no limit. The count pointer may be null when
        // the caller does not need the number written.
        QTest::newRow("text message set without a limit")
            << TextMessageSerializer::toByteArray(TextMessageSet({issue(3), issue(1)}), 2147483647, nullptr)
            << blobs({issueRecord(1), issueRecord(3)});
    }

    void writesRecords()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        // Comparing as spaced hex makes a failure show the differing bytes in readable form.
        QCOMPARE(written.toHex(' '), expected.toHex(' '));
    }

    void readsRecords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");

        // The expected text for refused reads: the target as it was before.
        const QString textMessageUnchanged = describe(textMessageBefore);
        QTest::newRow("text message") << "TextMessage" << issueRecord(1) << true << describe(issue(1)) << QStringList();
        QTest::newRow("text message: empty bytes are the null message")
            << "TextMessage" << QByteArray() << true << describe(TextMessage()) << QStringList();
        // Items after the tenth are skipped without a log line.
        QTest::newRow("text message: extra trailing item ignored")
            << "TextMessage" << issueRecord(1) + ib::string(QStringLiteral("more")) << true << describe(issue(1))
            << QStringList();
        QByteArray typeAsInt8 = issueRecord(1);
        // Replaces the three-byte Int16 item with a two-byte Int8 one. The following items move up
        // but stay intact, so the type at index 4 is the only thing wrong.
        typeAsInt8.replace(36, 3, hex("02 01"));
        QTest::newRow("text message: type as Int8")
            << "TextMessage" << typeAsInt8 << false << textMessageUnchanged
            << QStringList{"critical \"Cannot read qint16 by index 4\""};
        QByteArray type300 = issueRecord(1);
        // Keeps the Int16 tag at 36 and changes the value to 0x012C, which is 300. The item is
        // readable but names no known type, so the record is accepted with a fallback instead of
        // refused.
        type300.replace(37, 2, hex("2C01"));
        TextMessage regular = issue(1);
        regular.setTextMessageType(TextMessageType::Regular);
        QTest::newRow("text message: unknown type falls back to Regular")
            << "TextMessage" << type300 << true << describe(regular) << QStringList{"critical Unexpected value: 300"};
        // Chopping 9 bytes removes exactly the last Int64 item. What remains is still a valid
        // list, so the error names index 9 and not the list.
        QTest::newRow("text message: last item missing")
            << "TextMessage" << issueRecord(1).chopped(9) << false << textMessageUnchanged
            << QStringList{"critical \"Cannot read qint64 by index 9\""};
        // The tag announces an Int64, but only two of its eight bytes follow, so the bytes cannot
        // be split into items and no index is reported.
        QTest::newRow("text message: not a list")
            << "TextMessage" << hex("08 0100") << false << textMessageUnchanged
            << QStringList{"critical \"Cannot create ArgList from QByteArray\""};

        QTest::newRow("attachment") << "Attachment" << attachmentRecord(7) << true << describe(attachment(7))
                                    << QStringList();
        QByteArray state99 = attachmentRecord(7);
        // Changes the state's value but not its tag. All other fields must survive the fallback,
        // as the expected attachment spells out.
        state99[28] = 99;
        QTest::newRow("attachment: unknown state falls back to Initial")
            << "Attachment" << state99 << true
            << describe(Attachment(7, 20, 30, AttachmentState::Initial, QStringLiteral("a.png"), 4096, hex("00ff10"),
                                   AttachmentProperties(true), 100, 200))
            << QStringList{"critical Unexpected intValue: 99"};
        QTest::newRow("attachment: empty bytes") << "Attachment" << QByteArray() << true << describe(Attachment())
                                                 << QStringList();

        QTest::newRow("user") << "User" << userRecord(42) << true << describe(user(42)) << QStringList();
        QByteArray status7 = userRecord(42);
        // Offset 31 is the value of the status item; its tag at 30 stays an Int8.
        status7[31] = 7;
        QTest::newRow("user: unknown status falls back to Suspended")
            << "User" << status7 << true << describe(user(42)) << QStringList{"critical Unexpected intValue: 7"};
        QByteArray adminAsInt8 = userRecord(42);
        // Offset 32 is the tag of the admin flag. Bool and Int8 items both have one value byte, so
        // the record still splits correctly and only the type at index 4 is wrong.
        adminAsInt8[32] = 0x02;
        QTest::newRow("user: admin flag as Int8") << "User" << adminAsInt8 << false << describe(user(999))
                                                  << QStringList{"critical \"Cannot read bool by index 4\""};

        QTest::newRow("room") << "Room" << roomRecord(5) << true << describe(room(5)) << QStringList();
        QByteArray type5 = roomRecord(5);
        // 5 replaces the type value 1 of Public. The fallback is Private, the narrower choice for
        // a room whose type is not known.
        type5[10] = 5;
        QTest::newRow("room: unknown type falls back to Private")
            << "Room" << type5 << true
            << describe(Room(5, RoomType::Private, QStringLiteral("lobby"), selfJoinable, 100, 200))
            << QStringList{"critical Unexpected value: 5"};

        // FFFF is not a list of items, yet the picture is read: the third item must be present,
        // but its bytes are not looked into.
        QTest::newRow("user picture: properties content ignored")
            << "UserPicture"
            << hex("08 2A00000000000000  18 03000000 616263  18 02000000 FFFF"
                   "08 6400000000000000  08 C800000000000000")
            << true << describe(UserPicture(42, "abc", {}, 100, 200)) << QStringList();
        QTest::newRow("user picture: image missing")
            << "UserPicture" << hex("08 2A00000000000000") << false << describe(UserPicture(999, "x", {}, 1, 2))
            << QStringList{"critical \"Cannot read QByteArray by index 1\""};

        // The second record of 3 is dropped without a log line, and the result is in id order, not
        // wire order.
        QTest::newRow("text message set: sorted, duplicate ids once")
            << "TextMessageSet" << blobs({issueRecord(3), issueRecord(1), issueRecord(3)}) << true
            << describeAll(QList<TextMessage>{issue(1), issue(3)}) << QStringList();
        QTest::newRow("text message set: empty bytes") << "TextMessageSet" << QByteArray() << true << "{}"
                                                       << QStringList();
        // The empty blob comes last on the wire but first in the set, ahead of id 1.
        QTest::newRow("text message set: an empty blob is a null element")
            << "TextMessageSet" << blobs({issueRecord(1), QByteArray()}) << true
            << describeAll(QList<TextMessage>{TextMessage(), issue(1)}) << QStringList();
        // The first record is good, but it must not reach the target when a later one fails.
        QTest::newRow("text message set: bad record fails the whole set")
            << "TextMessageSet" << blobs({issueRecord(1), typeAsInt8}) << false
            << describeAll(QList<TextMessage>{textMessageBefore})
            << QStringList{"critical \"Cannot read qint16 by index 4\""};
        // The index in the log counts the items of the set, so the Int64 after the first blob is
        // at index 1.
        QTest::newRow("attachment set: an item that is not a blob")
            << "AttachmentSet" << blobs({attachmentRecord(7)}) + ib::int64(8) << false
            << describeAll(QList<Attachment>{attachment(999)})
            << QStringList{"critical \"Cannot read QByteArray by index 1\""};
        QTest::newRow("room set: sorted by id") << "RoomSet" << blobs({roomRecord(9), roomRecord(5)}) << true
                                                << describeAll(QList<Room>{room(5), room(9)}) << QStringList();
        // The ByteArray item announces 5 bytes and only one follows, so splitting into items fails
        // before a room is read.
        QTest::newRow("room set: not a list") << "RoomSet" << hex("18 05000000 00") << false
                                              << describeAll(QList<Room>{room(999)})
                                              << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
        // A user list keeps 9 before 5, where a set would sort them.
        QTest::newRow("user list: wire order kept") << "UserList" << blobs({userRecord(9), userRecord(5)}) << true
                                                    << describeAll(QList<User>{user(9), user(5)}) << QStringList();
        QTest::newRow("user list: bad second record") << "UserList" << blobs({userRecord(9), adminAsInt8}) << false
                                                      << describeAll(usersBefore)
                                                      << QStringList{"critical \"Cannot read bool by index 4\""};
    }

    void readsRecords()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        // The capture must exist before the read, or the log lines would be missed.
        LogCapture capture;
        const ReadOutcome outcome = readerFor(kind)(bytes);
        // The log is compared first, since its text says the most about why a read went wrong.
        QCOMPARE(capture.lines(), log);
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(outcome.value, expected);
    }

    // Three messages whose items take 300 bytes each.
    void cutsTextMessagesToTheByteBudget_data()
    {
        QTest::addColumn<int>("maxBytes");
        QTest::addColumn<int>("expectedCount");
        // Three items of 300 take 900 bytes. At 899 the third no longer fits and is left out
        // whole; a message is not cut in the middle.
        QTest::newRow("all fit exactly") << 900 << 3;
        QTest::newRow("one byte short of three") << 899 << 2;
        QTest::newRow("two exactly") << 600 << 2;
        QTest::newRow("one byte short of two") << 599 << 1;
        QTest::newRow("not even the first") << 299 << 0;
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("no limit") << 2147483647 << 3;
    }

    void cutsTextMessagesToTheByteBudget()
    {
        QFETCH(int, maxBytes);
        QFETCH(int, expectedCount);
        const QList<TextMessage> messages{messageTakingBytes(1, 300), messageTakingBytes(2, 300),
                                          messageTakingBytes(3, 300)};
        QByteArray expected;
        for (int i = 0; i < expectedCount; ++i)
            expected += ib::byteArray(TextMessageSerializer::toByteArray(messages.at(i)));
        // Confirms the size that the table's numbers rest on. Without it, a change in the record
        // layout would look like an error in the budget.
        QCOMPARE(ib::byteArray(TextMessageSerializer::toByteArray(messages.at(0))).size(), 300);

        // Starting at -1 shows that the count is really set, also when it is 0.
        int count = -1;
        const QByteArray written = TextMessageSerializer::toByteArray(TextMessageSet(messages), maxBytes, &count);
        QCOMPARE(count, expectedCount);
        QCOMPARE(written, expected);
        // The count is optional and must not affect the bytes.
        QCOMPARE(TextMessageSerializer::toByteArray(TextMessageSet(messages), maxBytes, nullptr), expected);
    }

    // The first message that does not fit ends the list, so the written
    // messages are always a prefix in id order.
    void budgetStopsAtTheFirstMessageThatDoesNotFit()
    {
        // The budget is 700. The first message takes 300 and the second would bring it to 900, so
        // writing stops there. The third is not tried, although 300 + 250 = 550 would fit.
        const QList<TextMessage> messages{messageTakingBytes(1, 300), messageTakingBytes(2, 600),
                                          messageTakingBytes(3, 250)};
        int count = -1;
        const QByteArray written = TextMessageSerializer::toByteArray(TextMessageSet(messages), 700, &count);
        QCOMPARE(count, 1);
        QCOMPARE(written, ib::byteArray(TextMessageSerializer::toByteArray(messages.at(0))));
        // The cut bytes must still be a complete list that can be read back.
        TextMessageSet read;
        QVERIFY(TextMessageSerializer::fromByteArray(written, &read));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.textMessages().at(0), messages.at(0));
    }

    void roundTrips()
    {
        // Includes a null message, which travels as an empty blob and must come back as an element
        // of the set.
        const TextMessageSet messages({issue(4), issue(2), TextMessage()});
        TextMessageSet readMessages;
        QVERIFY(TextMessageSerializer::fromByteArray(
            TextMessageSerializer::toByteArray(messages, 2147483647, nullptr), &readMessages));
        QCOMPARE(readMessages.textMessages(), messages.textMessages());

        // The null user stands in the middle of unsorted ids, so the check covers both its place
        // and the list order.
        const QList<User> users{user(9), User(), user(3)};
        QList<User> readUsers;
        QVERIFY(UserSerializer::fromByteArray(UserSerializer::toByteArray(users), &readUsers));
        // Compared through describe() so that the password hash takes part in the check.
        QCOMPARE(describe(readUsers), describe(users));
    }
};

QTEST_GUILESS_MAIN(EntitySerializersTest)
#include "EntitySerializersTest.moc"
