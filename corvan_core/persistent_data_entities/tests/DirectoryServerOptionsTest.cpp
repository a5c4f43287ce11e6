/*
 * Pins the byte layout, defaults and debug text of DirectoryServerOptions and of the
 * DirectoryFieldMapping inside it, and what comes out when their blobs are damaged. Records are
 * flattened into a list of texts by fields(), so one comparison covers the whole record and a
 * failure points at the differing entry. Damaged records are made by cutting the sample's blob
 * into items and swapping or dropping one. The reading tests start a LogCapture before the read
 * and compare both the result and the logged lines. Slots ending in _data supply the rows for the
 * test of the same name, which QtTest runs once per row.
 */
#include "ArgList.h"
#include "DirectoryServerOptions.h"
#include "HexBytes.h"
#include "LogCapture.h"

#include <QTest>

namespace {

// A mapping blob of (key, name) pairs written by hand, so rows can hold
// unknown keys, duplicates and wrong tags.
QByteArray pairs(const QList<std::pair<qint16, QString>> &entries)
{
    // Keys and names alternate with no count in front, so a reader has to pair them by position.
    // The entry {5, "cn"} becomes an Int16 item followed by a String item.
    ArgList list;
    for (const auto &[key, name] : entries) {
        list.appendInt16(key);
        list.appendString(name);
    }
    return list.bytes();
}

QString directoryFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The record's fields through the accessors; the mapping by its debug text.
QStringList fields(const DirectoryServerOptions &o)
{
    // After the null flag the order follows the blob, but host and port share one entry here while
    // they are two items there. A null host reads "no host", which keeps it apart from a host that
    // is set with an empty name, such as ":636".
    return {o.isNull() ? "null" : "set",
            directoryFlag(o.isDirectoryServerEnabled()),
            o.hostPort().m_isNull ? "no host" : o.hostPort().m_host + ':' + QString::number(o.hostPort().m_port),
            directoryFlag(o.isSslEnabled()),
            o.adminDn(),
            o.adminPassword(),
            o.baseDnForUserAuth(),
            o.attrNameForUserAuth(),
            directoryFlag(o.isUserSyncEnabled()),
            QString::number(o.userSyncIntervalInMillis()),
            o.fieldMapping().toString()};
}

// The supported keys stand in ascending order, with UserAvatar (17) right after PostalAddresses
// (13). Rows of the mapping test edit copies of this text by searching for its names and
// separators, so those must match what toString() prints exactly.
const QString EmptyMappingText = QStringLiteral(
    "DirectoryFieldMapping[Title=, FirstName=, MiddleName=, LastName=, Nickname=, DateOfBirth=, JobTitle=, "
    "JobDepartment=, JobDescription=, PhoneNumbers=, EmailAddresses=, SocialProfileUrls=, PostalAddresses=, "
    "UserAvatar=]");

const QString DefaultMappingText = QStringLiteral(
    "DirectoryFieldMapping[Title=, FirstName=givenName, MiddleName=initials, LastName=sn, Nickname=displayName, "
    "DateOfBirth=, JobTitle=title, JobDepartment=department, JobDescription=, PhoneNumbers=telephoneNumber, "
    "EmailAddresses=mail, SocialProfileUrls=, PostalAddresses=streetAddress, UserAvatar=thumbnailPhoto]");

// The directory and user sync flags are true where the null record has false, and SSL is false
// where the defaults have true, so a field that was skipped while reading shows up. The mapping
// names an attribute for Nickname (5) alone.
DirectoryServerOptions sampleOptions()
{
    return DirectoryServerOptions(true, HostPort(QStringLiteral("ldap.example.org"), 389), false,
                                  QStringLiteral("cn=admin"), QStringLiteral("s3cret!"), QStringLiteral("ou=people"),
                                  QStringLiteral("uid"), true, 60000,
                                  DirectoryFieldMapping::fromByteArray(pairs({{5, QStringLiteral("cn")}})));
}

// Static objects of one source file are initialised in the order of their definitions, so this has
// to stay below EmptyMappingText and above SampleFields, which uses it. The QString copy is needed
// because replace() changes its object in place and the source is const.
const QString NicknameCnMappingText = QString(EmptyMappingText).replace(QStringLiteral("Nickname="),
                                                                        QStringLiteral("Nickname=cn"));

const QStringList SampleFields{"set", "true", "ldap.example.org:389", "false", "cn=admin", "s3cret!", "ou=people",
                               "uid", "true", "60000", NicknameCnMappingText};

// These are the fields of a default-constructed record and also of a rejected blob: the failing
// rows expect no partly filled record. The mapping is the one without names, not the default
// mapping.
const QStringList NullFields{"null", "false", "no host", "false", "", "", "", "", "false", "0", EmptyMappingText};

// The sample's blob cut into its items, so a row can replace or drop one.
QList<QByteArray> sampleItems()
{
    ArgList all;
    ArgList::fromByteArray(sampleOptions().toByteArray(), &all);
    QList<QByteArray> items;
    ArgList rest = all;
    while (rest.size() > 0) {
        ArgList tail = rest;
        tail.removeAt(0);
        // The first item is measured by the difference in size between the list with and without
        // it. With 20 bytes in rest and 11 in tail, chopped(11) keeps the first 9, which is one
        // Int64 item with its tag.
        items.append(rest.bytes().chopped(tail.bytes().size()));
        rest = tail;
    }
    return items;
}

// The index counts items of the blob, not entries of fields(): 0 is the directory flag, 1 the
// host, 2 the port, 9 the sync interval and 10 the mapping.
QByteArray sampleWithItem(int index, const QByteArray &itemBytes)
{
    QList<QByteArray> items = sampleItems();
    // A null array drops the item, and any later items then move down by one index. The row that
    // uses this drops index 10, the last one, so the blob simply ends early.
    if (itemBytes.isNull())
        items.removeAt(index);
    else
        items[index] = itemBytes;
    return items.join();
}

} // namespace

class DirectoryServerOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    void constructedMappingHasEveryKeyWithoutNames()
    {
        // Every supported key, ascending, each with an empty String.
        QByteArray expected;
        // The keys are little-endian Int16 values: "0100" is 1, "0a00" is 10 and "1100" is 17.
        // They run from 1 to 13 and then jump to 17.
        for (const char *key : {"0100", "0200", "0300", "0400", "0500", "0600", "0700", "0800", "0900", "0a00",
                                "0b00", "0c00", "0d00", "1100"})
            expected += hex("04") + hex(key) + hex("1a 00000000");
        QCOMPARE(DirectoryFieldMapping().toByteArray().toHex(' '), expected.toHex(' '));
        QCOMPARE(DirectoryFieldMapping().toString(), EmptyMappingText);
    }

    void mappingLayout()
    {
        const QByteArray blob = DirectoryFieldMapping::defaultMapping().toByteArray();
        // Title with no name first, then FirstName, each pair an Int16 and a String.
        QVERIFY2(blob.startsWith(hex("04 0100 1a 00000000  04 0200 1a 09000000") + "givenName"),
                 blob.toHex(' ').constData());
        // 1100 is key 17 and 0e000000 the length 14 of the name. Title at the start and the
        // highest key at the end show that pairs are written in key order.
        QVERIFY(blob.endsWith(hex("04 1100 1a 0e000000") + "thumbnailPhoto"));
    }

    void supportedKeys()
    {
        QList<int> keys;
        for (UserPropertyKey key : DirectoryFieldMapping::supportedKeys())
            keys.append(key.toInt());
        // The order itself is compared, and it differs from the ascending one of the blob and the
        // debug text: the three name parts come first, then Title (1) and UserAvatar (17). Sorting
        // the list would break this test.
        QCOMPARE(keys, (QList<int>{2, 3, 4, 1, 17, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    }

    void defaultMapping_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        QTest::newRow("Title") << 1 << "";
        QTest::newRow("FirstName") << 2 << "givenName";
        QTest::newRow("MiddleName") << 3 << "initials";
        QTest::newRow("LastName") << 4 << "sn";
        QTest::newRow("Nickname") << 5 << "displayName";
        QTest::newRow("DateOfBirth") << 6 << "";
        QTest::newRow("JobTitle") << 7 << "title";
        QTest::newRow("JobDepartment") << 8 << "department";
        QTest::newRow("JobDescription") << 9 << "";
        QTest::newRow("PhoneNumbers") << 10 << "telephoneNumber";
        QTest::newRow("EmailAddresses") << 11 << "mail";
        QTest::newRow("SocialProfileUrls") << 12 << "";
        QTest::newRow("PostalAddresses") << 13 << "streetAddress";
        QTest::newRow("UserAvatar") << 17 << "thumbnailPhoto";
        // Keys outside the supported list are not in the map.
        QTest::newRow("PersonalGlobalPermissions") << 14 << "";
        QTest::newRow("Undefined") << 0 << "";
    }

    void defaultMapping()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        const DirectoryFieldMapping mapping = DirectoryFieldMapping::defaultMapping();
        QCOMPARE(mapping.attributeName(UserPropertyKey::fromInt(key)), name);
        // attributeName() gives an empty text both for a supported key without a name and for a
        // key that is not in the map. The size of 14 is what shows that the last two rows' keys,
        // 14 and 0, are really absent.
        QCOMPARE(mapping.keyToAttributeName().size(), 14);
    }

    void mappingFromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        QTest::newRow("empty") << QByteArray() << EmptyMappingText << none;
        QTest::newRow("one pair") << pairs({{5, "commonName"}})
                                  << QString(EmptyMappingText).replace("Nickname=", "Nickname=commonName") << none;
        QTest::newRow("default round trip") << DirectoryFieldMapping::defaultMapping().toByteArray()
                                            << DefaultMappingText << none;
        QTest::newRow("later duplicate wins") << pairs({{2, "a"}, {2, "b"}})
                                              << QString(EmptyMappingText).replace("FirstName=", "FirstName=b") << none;
        // A known key outside the supported list stays in the map.
        QTest::newRow("unsupported key") << pairs({{14, "x"}})
                                         << QString(EmptyMappingText)
                                                .replace("PostalAddresses=, ", "PostalAddresses=, PersonalGlobalPermissions=x, ")
                                         << none;
        // An unknown number becomes the Undefined key.
        QTest::newRow("unknown key") << pairs({{99, "x"}})
                                     << QString(EmptyMappingText).replace("[", "[Undefined=x, ")
                                     << QStringList{"critical Unexpected intValue: 99"};
        // Items 0 and 1 form a whole pair, item 2 is key 2, and item 3 is where its name should
        // be. The good first pair is discarded too, so the result is the mapping without names and
        // not a half-read one.
        QTest::newRow("last name missing") << pairs({{5, "commonName"}}) + hex("04 0200") << EmptyMappingText
                                           << QStringList{"critical \"Cannot read QString by index 3\""};
        // The number is still 5 and the name is intact, but tag 06 marks an Int32. The reader asks
        // for a qint16 and does not convert.
        QTest::newRow("key as Int32") << hex("06 05000000 1a 01000000 78") << EmptyMappingText
                                      << QStringList{"critical \"Cannot read qint16 by index 0\""};
        QTest::newRow("garbage") << hex("ff ff") << EmptyMappingText
                                 << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
    }

    void mappingFromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        // Capturing starts after the row is fetched and before the read, so the lines compared
        // below are those the read caused.
        LogCapture capture;
        QCOMPARE(DirectoryFieldMapping::fromByteArray(blob).toString(), expected);
        QCOMPARE(capture.lines(), log);
    }

    void defaultOptions()
    {
        const DirectoryServerOptions &options = DirectoryServerOptions::defaultOptions();
        // The default host name is empty while the port is set, hence ":636". The sync interval of
        // 3600000 milliseconds is one hour.
        QCOMPARE(fields(options), (QStringList{"set", "false", ":636", "true", "", "", "", "", "true", "3600000",
                                               DefaultMappingText}));
        QVERIFY(!options.hostPort().m_isNull);
        // Equal addresses show that the function hands out a reference to one shared object
        // instead of a new one per call.
        QCOMPARE(&options, &DirectoryServerOptions::defaultOptions());
    }

    void wireLayout()
    {
        // The mapping's bytes are taken as they come, because the two mapping layout tests above
        // pin them. What is checked here is the order and tags of the record's items and how the
        // mapping is embedded.
        const QByteArray mappingBlob = sampleOptions().fieldMapping().toByteArray();
        // Numbers are little-endian: 8501 is 0x0185, the port 389, and 60ea is 0xea60, the
        // interval 60000. A String is tag 1a, a four-byte length and the text, so 10000000
        // announces the 16 bytes of the host name.
        QByteArray expected = hex("01 01  1a 10000000") + "ldap.example.org" + hex("05 8501  01 00  1a 08000000")
                              + "cn=admin" + hex("1a 07000000") + "s3cret!" + hex("1a 09000000") + "ou=people"
                              + hex("1a 03000000") + "uid" + hex("01 01  08 60ea000000000000  18");
        const qint32 length = qint32(mappingBlob.size());
        // The length is copied as the machine holds it in memory, so the expected bytes match the
        // little-endian layout when the test runs on a little-endian host.
        expected += QByteArray(reinterpret_cast<const char *>(&length), 4) + mappingBlob;
        QCOMPARE(sampleOptions().toByteArray().toHex(' '), expected.toHex(' '));
        // Only the null record is written as nothing.
        QCOMPARE(DirectoryServerOptions().toByteArray(), QByteArray());
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        ArgList extra;
        extra.appendBool(true);
        QTest::newRow("round trip") << sampleOptions().toByteArray() << SampleFields << none;
        QTest::newRow("defaults round trip") << DirectoryServerOptions::defaultOptions().toByteArray()
                                             << fields(DirectoryServerOptions::defaultOptions()) << none;
        QTest::newRow("empty") << QByteArray() << NullFields << none;
        // Items after the eleventh are ignored without a log line, so a blob with more items
        // appended at its end still reads.
        QTest::newRow("extra item") << sampleOptions().toByteArray() + extra.bytes() << SampleFields << none;
        // 85010000 is 389 again, so the row fails for its tag and not for its value. One item of
        // the wrong type rejects the whole record, including the two fields read before it.
        QTest::newRow("port as Int32") << sampleWithItem(2, hex("06 85010000")) << NullFields
                                       << QStringList{"critical \"Cannot read quint16 by index 2\""};
        QTest::newRow("interval as Int32") << sampleWithItem(9, hex("06 60ea0000")) << NullFields
                                           << QStringList{"critical \"Cannot read qint64 by index 9\""};
        QTest::newRow("mapping missing") << sampleWithItem(10, QByteArray())
                                         << NullFields
                                         << QStringList{"critical \"Cannot read QByteArray by index 10\""};
        // A bad mapping costs only the mapping: the record keeps its other fields.
        QStringList badMapping = SampleFields;
        badMapping.last() = EmptyMappingText;
        // The outer item is well formed, tag 18 with a length of 2, so the record itself can be
        // read. It is the two bytes inside that do not parse as a list.
        QTest::newRow("mapping unreadable") << sampleWithItem(10, hex("18 02000000 ffff")) << badMapping
                                            << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
        QTest::newRow("garbage") << hex("01") << NullFields
                                 << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(fields(DirectoryServerOptions::fromByteArray(blob)), expected);
        QCOMPARE(capture.lines(), log);
    }

    void debugText()
    {
        QCOMPARE(DirectoryServerOptions().toString(), QStringLiteral("DirectoryServerOptions[Null]"));
        // The administrator password shows only its length.
        QCOMPARE(sampleOptions().toString(),
                 "DirectoryServerOptions[m_isDirectoryServerEnabled=true, "
                 "m_hostPort=HostPort[m_host=ldap.example.org, m_port=389], m_isSslEnabled=false, "
                 "m_adminDn=cn=admin, m_adminPassword=***(7), m_baseDnForUserAuth=ou=people, "
                 "m_attrNameForUserAuth=uid, m_isUserSyncEnabled=true, m_userSyncIntervalInMillis=60000, "
                 "m_fieldMapping="
                     + NicknameCnMappingText + "]");
    }
};

// The generated main() runs without a GUI application. The moc include has to follow the class,
// because a Q_OBJECT class defined in a .cpp file needs its generated code compiled into the same
// file.
QTEST_GUILESS_MAIN(DirectoryServerOptionsTest)
#include "DirectoryServerOptionsTest.moc"
