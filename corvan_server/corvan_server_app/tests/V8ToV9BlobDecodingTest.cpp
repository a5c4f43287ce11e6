/*
 * Feeds hand-built blobs to three static decoders of the convertor and compares the decoded value
 * and the log lines with a table. The helpers at the top write the blobs item by item through
 * ArgList, so a row can hold a wrong type, an unknown key or a missing value as easily as good
 * data. Each test function takes its rows from the _data function of the same name, starts a log
 * capture, then calls one decoder. Damaged items are expected to be skipped without losing their
 * neighbours, which is why several rows put a good item next to a bad one.
 */
#include "V8ToV9DatabaseConvertor.h"

#include "ArgList.h"
#include "LogCapture.h"

#include <QTest>
#include <QtEndian>

#include <functional>

namespace {

// A profile field of the previous format: a byte array holding the key and
// the value.
QByteArray profileField(qint16 key, const std::function<void(ArgList *)> &appendValue)
{
    // The callback picks the type of the value, or appends none at all, so the same helper builds
    // valid fields, fields of a wrong type and the field with a missing value.
    ArgList field;
    field.appendInt16(key);
    appendValue(&field);
    return field.bytes();
}

QByteArray stringField(qint16 key, const QString &value)
{
    return profileField(key, [&value](ArgList *field) { field->appendString(value); });
}

// The outer level of a profile blob: one byte array per field. The positions in the expected
// warnings count these items from 0, so adding a field in front of a bad one changes the number in
// the log line.
QByteArray listOfByteArrays(const QList<QByteArray> &items)
{
    ArgList list;
    for (const QByteArray &item : items)
        list.appendByteArray(item);
    return list.bytes();
}

// Raw 8 bytes, lowest byte first on any host, without going through ArgList. The buffer may start
// uninitialized because the conversion overwrites the whole of it.
QByteArray int64Bytes(qint64 value)
{
    QByteArray bytes(sizeof(value), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Works on its own copy, so a temporary can be passed in and the result used as an expected value.
// Setting a null address is not the same as setting none: the expected values for an empty blob
// and for an unreadable one differ by just this call.
UserProperties withEmailAddress(UserProperties properties, const QString &emailAddress)
{
    properties.setEmailAddress(emailAddress);
    return properties;
}

// The expected value for a blob that is a readable list without an address: all else is left
// empty, and one empty address is set, as the decoder is expected to do when it finds none.
UserProperties nicknameAndDate(const QString &nickname, const QDate &dateOfBirth)
{
    return withEmailAddress(UserProperties({}, {}, {}, {}, nickname, dateOfBirth, {}, {}, {}, {}, {}, {}, {},
                                           GlobalPermissions(), false, false),
                            QString());
}

// Metadata items: an 8-bit key and its value, appended by the caller.
struct V8Metadata
{
    // Open to the caller, who appends the value here after key(). Key and value are separate
    // items, so entry n has its key at position 2n and its value at 2n + 1; the expected warnings
    // use these positions.
    ArgList list;
    // Returns the struct itself so that key and value can be written in one expression, as in
    // key(3).list.appendInt8(2). Nothing forces a value to follow, which the row with a last key
    // without value makes use of.
    V8Metadata &key(qint8 key)
    {
        list.appendInt8(key);
        return *this;
    }
};

// The other properties keep their defaults. The metadata rows start from such a value, so a
// decoder that built new properties instead of changing the given ones would lose the Low priority
// and fail.
TextMessageProperties withPriority(TextMessagePriority priority)
{
    TextMessageProperties properties;
    properties.setPriority(priority);
    return properties;
}

} // namespace

// The three decoders of the previous format's blobs, each over a table of
// blobs: the value it gives and exactly what it logs.
class V8ToV9BlobDecodingTest : public QObject
{
    Q_OBJECT

private slots:
    void profileFields_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<UserProperties>("expected");
        QTest::addColumn<QStringList>("log");

        // An empty blob counts as a profile without fields and logs nothing, while an unreadable
        // one gives a warning and plain default properties, without the empty address.
        QTest::newRow("empty: one empty address") << QByteArray() << withEmailAddress(UserProperties(), QString())
                                                  << QStringList();
        QTest::newRow("not a list: no address") << QByteArray("\xff", 1) << UserProperties()
                                                << QStringList{QStringLiteral("warning Invalid serialized profile fields data")};

        // Holding the value by reference is enough here, as profileField() calls the lambda before
        // it returns.
        const auto list = [](qint16 key, const QStringList &value) {
            return profileField(key, [&value](ArgList *field) { field->appendStringList(value); });
        };
        // Keys 1 to 13, each with a value of its own, so two swapped fields would show. Both phone
        // numbers are kept, but of the two email addresses just the first. The date is stored as a
        // Julian day: 2440588 is 1 January 1970.
        QTest::newRow("every key, the first address only")
            << listOfByteArrays(
                   {stringField(1, QStringLiteral("Dr")), stringField(2, QStringLiteral("Ann")),
                    stringField(3, QStringLiteral("B.")), stringField(4, QStringLiteral("Lee")),
                    stringField(5, QStringLiteral("annie")),
                    profileField(6, [](ArgList *field) { field->appendInt64(2440588); }),
                    stringField(7, QStringLiteral("Engineer")), stringField(8, QStringLiteral("R&D")),
                    stringField(9, QStringLiteral("Builds things")), list(10, {QStringLiteral("+1"), QStringLiteral("+2")}),
                    list(11, {QStringLiteral("ann@example.org"), QStringLiteral("lee@example.org")}),
                    list(12, {QStringLiteral("https://example.org/ann")}), list(13, {QStringLiteral("1 Main St")})})
            << UserProperties(QStringLiteral("Dr"), QStringLiteral("Ann"), QStringLiteral("B."), QStringLiteral("Lee"),
                              QStringLiteral("annie"), QDate(1970, 1, 1), QStringLiteral("Engineer"),
                              QStringLiteral("R&D"), QStringLiteral("Builds things"),
                              {QStringLiteral("+1"), QStringLiteral("+2")}, {QStringLiteral("ann@example.org")},
                              {QStringLiteral("https://example.org/ann")}, {QStringLiteral("1 Main St")},
                              GlobalPermissions(), false, false)
            << QStringList();

        // Item 0 is a string where a byte array belongs. The good field at 1 must still be read,
        // so one bad item does not end the decoding.
        ArgList notByteArray;
        notByteArray.appendString(QStringLiteral("annie"));
        notByteArray.appendByteArray(stringField(5, QStringLiteral("annie")));
        QTest::newRow("an item that is not a byte array")
            << notByteArray.bytes() << nicknameAndDate(QStringLiteral("annie"), QDate())
            << QStringList{QStringLiteral("warning Serialized profile field at 0 has incorrect type")};
        // The explicit length gives a two-byte item that cannot be read as a list. It is skipped,
        // and the nickname behind it is still taken.
        QTest::newRow("a field that is not a list")
            << listOfByteArrays({QByteArray("\x04\x05", 2), stringField(5, QStringLiteral("annie"))})
            << nicknameAndDate(QStringLiteral("annie"), QDate())
            << QStringList{QStringLiteral("warning Failed to deserialize profile field at 0")};
        // 14 is one past the last known key and 0, in the next row, one before the first. Both are
        // reported as a wrong type of field and set nothing.
        QTest::newRow("key 14, then a known key")
            << listOfByteArrays({stringField(14, QStringLiteral("?")), stringField(5, QStringLiteral("annie"))})
            << nicknameAndDate(QStringLiteral("annie"), QDate())
            << QStringList{QStringLiteral("warning Invalid type of profile field at 0")};
        QTest::newRow("key 0") << listOfByteArrays({stringField(0, QStringLiteral("?"))})
                               << nicknameAndDate(QString(), QDate())
                               << QStringList{QStringLiteral("warning Invalid type of profile field at 0")};
        // The number 5 is the nickname's key, but stored with 8 bits. The decoder must check the
        // stored type too, so no nickname comes out.
        ArgList int8Key;
        int8Key.appendInt8(5);
        int8Key.appendString(QStringLiteral("annie"));
        QTest::newRow("a key that is not a 16-bit integer")
            << listOfByteArrays({int8Key.bytes()}) << nicknameAndDate(QString(), QDate())
            << QStringList{QStringLiteral("warning Invalid type of profile field at 0")};
        // Field 0 sets the nickname. Field 1 has the same key with an integer, field 2 a string
        // for the date. Both are refused with a warning at their own position, and a refused value
        // must not clear what was set before: the nickname stays "annie", the date stays invalid.
        QTest::newRow("a value of another type keeps the earlier one")
            << listOfByteArrays({stringField(5, QStringLiteral("annie")),
                                 profileField(5, [](ArgList *field) { field->appendInt64(5); }),
                                 profileField(6, [](ArgList *field) { field->appendString(QStringLiteral("x")); })})
            << nicknameAndDate(QStringLiteral("annie"), QDate())
            << QStringList{QStringLiteral("warning Invalid value of profile field at 1"),
                           QStringLiteral("warning Invalid value of profile field at 2")};
        // The field holds its key and nothing more, so the decoder must not read a second item
        // without checking that there is one.
        QTest::newRow("a missing value")
            << listOfByteArrays({profileField(5, [](ArgList *) {})}) << nicknameAndDate(QString(), QDate())
            << QStringList{QStringLiteral("warning Invalid value of profile field at 0")};
        // Two valid fields with the same key are no error: "ann" wins over "annie" and nothing is
        // logged.
        QTest::newRow("a later key replaces an earlier one")
            << listOfByteArrays({stringField(5, QStringLiteral("annie")), stringField(5, QStringLiteral("ann"))})
            << nicknameAndDate(QStringLiteral("ann"), QDate()) << QStringList();
        // There is no first address to take from the list, so the result is the same as without
        // key 11: one empty address.
        QTest::newRow("an empty address list") << listOfByteArrays({list(11, {})})
                                               << nicknameAndDate(QString(), QDate()) << QStringList();

        // A blob with the date field alone. The rows below expect an out-of-range day to give an
        // invalid date quietly, without a warning.
        const auto date = [](qint64 julianDay) {
            return listOfByteArrays({profileField(6, [julianDay](ArgList *field) { field->appendInt64(julianDay); })});
        };
        // -1 lies inside the range QDate accepts, as the next rows show, and still has to come out
        // as no date. Converting the number with QDate alone would give a real day here.
        QTest::newRow("date -1") << date(-1) << nicknameAndDate(QString(), QDate()) << QStringList();
        // The two limits belong to the range; one day below the first, ...880, and one day above
        // the last, ...365, give an invalid date.
        QTest::newRow("first valid date") << date(-784350574879)
                                          << nicknameAndDate(QString(), QDate::fromJulianDay(-784350574879))
                                          << QStringList();
        QTest::newRow("last valid date") << date(784354017364)
                                         << nicknameAndDate(QString(), QDate::fromJulianDay(784354017364))
                                         << QStringList();
        QTest::newRow("before the first date") << date(-784350574880) << nicknameAndDate(QString(), QDate())
                                               << QStringList();
        QTest::newRow("after the last date") << date(784354017365) << nicknameAndDate(QString(), QDate())
                                             << QStringList();
    }

    // The capture starts before the decoder is called, and its whole list of lines is compared, so
    // an unexpected extra message fails a row as much as a missing one.
    void profileFields()
    {
        QFETCH(QByteArray, blob);
        LogCapture log;
        QTEST(V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(blob), "expected");
        QTEST(log.lines(), "log");
    }

    // Each row gives the properties before and after the call. Type 0 in the expected column is
    // the Regular that metadata() starts with, so it also stands for a type that was left alone.
    void metadata_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<TextMessageProperties>("before");
        QTest::addColumn<int>("type");
        QTest::addColumn<TextMessageProperties>("expected");
        QTest::addColumn<QStringList>("log");

        const TextMessageProperties low = withPriority(TextMessagePriority::Low);
        QTest::newRow("empty") << QByteArray() << low << 0 << low << QStringList();
        QTest::newRow("not a list") << QByteArray("\x02", 1) << low << 0 << low
                                    << QStringList{QStringLiteral("warning Incorrect serialized message metadata data")};

        // Key 1 holds the message type in 16 bits; keys 3 and 4 hold the issue's status and type
        // in 8 bits each. The priority is not among them and stays Low.
        V8Metadata issue;
        issue.key(1).list.appendInt16(256);
        issue.key(3).list.appendInt8(2);
        issue.key(4).list.appendInt8(1);
        TextMessageProperties issueProperties = low;
        issueProperties.setIssueStatus(IssueStatus::fromInt(2));
        issueProperties.setIssueType(IssueType::fromInt(1));
        QTest::newRow("an issue, its status and type") << issue.list.bytes() << low << 256 << issueProperties
                                                       << QStringList();

        // Key 2 holds the serialized time as a byte array, so its expected value comes from the
        // same two numbers.
        V8Metadata meeting;
        meeting.key(1).list.appendInt16(512);
        meeting.key(2).list.appendByteArray(DateTimeDuration(1700000000000, 3600000).toByteArray());
        TextMessageProperties meetingProperties = low;
        meetingProperties.setDateTimeDuration(DateTimeDuration(1700000000000, 3600000));
        QTest::newRow("a meeting and its time") << meeting.list.bytes() << low << 512 << meetingProperties
                                                << QStringList();

        // 300 has the right integer type but is no known message type: it is logged as critical,
        // and the type stays as it was.
        V8Metadata unknownType;
        unknownType.key(1).list.appendInt16(300);
        QTest::newRow("type 300") << unknownType.list.bytes() << low << 0 << low
                                  << QStringList{QStringLiteral("critical Unexpected value: 300")};

        // Two faulty times in a row. The one of 8 bytes is logged with its length, the empty one
        // is passed over in silence, and neither may reset the time (5, 6) that was set before.
        V8Metadata badDuration;
        badDuration.key(2).list.appendByteArray(QByteArray(8, '\0'));
        badDuration.key(2).list.appendByteArray(QByteArray());
        TextMessageProperties scheduled = low;
        scheduled.setDateTimeDuration(DateTimeDuration(5, 6));
        QTest::newRow("a time of 8 bytes, an empty time") << badDuration.list.bytes() << scheduled << 0 << scheduled
                                                          << QStringList{QStringLiteral("critical Wrong serializedForm.length() 8")};

        // The entry holds a single id. It replaces the whole earlier set: {7, 8} becomes {2}, not
        // {2, 7, 8}.
        V8Metadata assignee;
        assignee.key(5).list.appendInt64(2);
        TextMessageProperties assigned = low;
        assigned.setIssueAssignees(FlatSet<qint64>{7, 8});
        TextMessageProperties reassigned = low;
        reassigned.setIssueAssignees(FlatSet<qint64>{2});
        QTest::newRow("key 5 replaces the assignees") << assignee.list.bytes() << assigned << 0 << reassigned
                                                      << QStringList();

        // Items 0 and 1 are the status and its value, item 2 is key 4, and position 3 does not
        // exist. The warning names the place where the value should have been, and the status read
        // earlier is kept.
        V8Metadata odd;
        odd.key(3).list.appendInt8(2);
        odd.key(4);
        TextMessageProperties statusOnly = low;
        statusOnly.setIssueStatus(IssueStatus::fromInt(2));
        QTest::newRow("a last key without value") << odd.list.bytes() << low << 0 << statusOnly
                                                  << QStringList{QStringLiteral("warning Incorrect metadata value type at 3")};

        // Pairs start at 0, 2, 4, 6 and 8: a 16-bit key, the unknown keys 7 and 0, a status with a
        // 16-bit value, and a good type. A bad key is reported at its own position, a bad value at
        // the value's, here 7. Its partner is skipped along with it, so the pair at 8 is still
        // read in step and sets 512.
        V8Metadata badKeys;
        badKeys.list.appendInt16(1);
        badKeys.list.appendInt16(256);
        badKeys.key(7).list.appendInt8(0);
        badKeys.key(0).list.appendInt8(0);
        badKeys.key(3).list.appendInt16(2);
        badKeys.key(1).list.appendInt16(512);
        QTest::newRow("bad keys and a value of another type, the rest applied")
            << badKeys.list.bytes() << low << 512 << low
            << QStringList{QStringLiteral("warning Incorrect metadata type at 0"),
                           QStringLiteral("warning Incorrect metadata type at 2"),
                           QStringLiteral("warning Incorrect metadata type at 4"),
                           QStringLiteral("warning Incorrect metadata value type at 7")};

        // Key 6 carries a list of its own, of the kind metadataProperties_data() covers. The first
        // entry sets the edit time; the second, at positions 2 and 3, holds an integer instead of
        // bytes and must leave that time in place.
        ArgList nested;
        nested.appendInt16(1);
        nested.appendByteArray(int64Bytes(7250));
        V8Metadata withProperties;
        withProperties.key(6).list.appendByteArray(nested.bytes());
        withProperties.key(6).list.appendInt64(1);
        TextMessageProperties edited = low;
        edited.setLastEditedUtcMillis(7250);
        QTest::newRow("key 6 applies its properties") << withProperties.list.bytes() << low << 0 << edited
                                                      << QStringList{QStringLiteral("warning Incorrect metadata value type at 3")};
    }

    // The decoder changes type and properties in place through the pointers, so both get a known
    // start value first.
    void metadata()
    {
        QFETCH(QByteArray, blob);
        QFETCH(TextMessageProperties, before);
        TextMessageType type = TextMessageType::Regular;
        TextMessageProperties properties = before;
        LogCapture log;
        V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(blob, &type, &properties);
        QTEST(type.toInt(), "type");
        QTEST(properties, "expected");
        QTEST(log.lines(), "log");
    }

    void metadataProperties_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<TextMessageProperties>("before");
        QTest::addColumn<TextMessageProperties>("expected");
        QTest::addColumn<QStringList>("log");

        // Has a read timestamp from the start, 100 for key 1, so a row can tell timestamps that
        // were kept from ones that were cleared.
        TextMessageReadTimestamps read;
        read.insert(1, 100);
        const TextMessageProperties wasRead(TextMessagePriority::Normal, 0, read, IssueType::Task, IssueStatus::Backlog,
                                            {}, DateTimeDuration(), -1, {});
        // A blob with one entry: a 16-bit key, not 8 bits as in the metadata around it, and its
        // data as a byte array.
        const auto pair = [](qint16 key, const QByteArray &data) {
            ArgList list;
            list.appendInt16(key);
            list.appendByteArray(data);
            return list.bytes();
        };

        QTest::newRow("empty") << QByteArray() << wasRead << wasRead << QStringList();
        QTest::newRow("not a list") << QByteArray("\x04\x01", 2) << wasRead << wasRead
                                    << QStringList{QStringLiteral("warning Incorrect metadata properties data")};

        // The data is 11 bytes long. The first 8 are the number, the last 3 are ignored, and a
        // negative time is taken as it stands.
        TextMessageProperties edited = wasRead;
        edited.setLastEditedUtcMillis(-2);
        QTest::newRow("last edited, further bytes ignored")
            << pair(1, int64Bytes(-2) + "xyz") << wasRead << edited << QStringList();
        // One byte short of a number: nothing may be read, and the earlier value stays.
        QTest::newRow("last edited of 7 bytes") << pair(1, QByteArray(7, '\1')) << wasRead << wasRead
                                                << QStringList{QStringLiteral("warning Failed to read last edited timestamp")};

        // The data is a row of number pairs, 16 bytes each: 3 with 300, then 2 with 200. They
        // replace the earlier timestamps, so the entry for 1 is gone.
        TextMessageReadTimestamps readByTwo;
        readByTwo.insert(3, 300);
        readByTwo.insert(2, 200);
        const TextMessageProperties readByOthers(TextMessagePriority::Normal, 0, readByTwo, IssueType::Task,
                                                 IssueStatus::Backlog, {}, DateTimeDuration(), -1, {});
        QTest::newRow("read timestamps replace")
            << pair(2, int64Bytes(3) + int64Bytes(300) + int64Bytes(2) + int64Bytes(200)) << wasRead << readByOthers
            << QStringList();
        // 8 bytes are half a pair. With no whole pair to read, the old timestamps are kept rather
        // than replaced by an empty set, and nothing is logged.
        QTest::newRow("no whole read timestamp") << pair(2, int64Bytes(3)) << wasRead << wasRead << QStringList();
        // Key 3 is passed over in silence, unlike key 4 below, which is reported.
        QTest::newRow("key 3 ignored") << pair(3, QByteArray("anything")) << wasRead << wasRead << QStringList();

        // Pairs start at 0, 2, 4 and 6: an unknown key, a key of 8 bits, an integer as data, and a
        // key at the end without data. Bad data is reported at the position of its key, 4 and 6,
        // while the metadata decoder names the position of the value.
        ArgList badKeys;
        badKeys.appendInt16(4);
        badKeys.appendByteArray(QByteArray());
        badKeys.appendInt8(1);
        badKeys.appendByteArray(int64Bytes(5));
        badKeys.appendInt16(1);
        badKeys.appendInt64(5);
        badKeys.appendInt16(1);
        QTest::newRow("bad keys, data of another type, a key without data")
            << badKeys.bytes() << wasRead << wasRead
            << QStringList{QStringLiteral("warning Incorrect property key type at 0"),
                           QStringLiteral("warning Incorrect property key type at 2"),
                           QStringLiteral("warning Incorrect property data type at 4"),
                           QStringLiteral("warning Incorrect property data type at 6")};
    }

    // As in metadata(), the decoder gets a copy of the start value to change, and the rows that
    // expect no change compare with that same start value.
    void metadataProperties()
    {
        QFETCH(QByteArray, blob);
        QFETCH(TextMessageProperties, before);
        TextMessageProperties properties = before;
        LogCapture log;
        V8ToV9DatabaseConvertor::processSerializedTextMessageMetadataProperties(blob, &properties);
        QTEST(properties, "expected");
        QTEST(log.lines(), "log");
    }
};

// The class is defined in this source file, so the output of moc for it has to be included here,
// after the definition.
QTEST_GUILESS_MAIN(V8ToV9BlobDecodingTest)
#include "V8ToV9BlobDecodingTest.moc"
