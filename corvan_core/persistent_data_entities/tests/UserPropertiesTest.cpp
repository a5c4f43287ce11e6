#include "ArgList.h"
#include "ArgMap.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "UserProperties.h"

#include <QTest>

char *toString(const UserProperties &properties)
{
    return qstrdup(qPrintable(properties.toString()));
}

Q_DECLARE_METATYPE(UserProperties)

namespace {

const GlobalPermissions MixedPermissions(PermissionState::Denied, PermissionState::Granted, PermissionState::Inherited,
                                         PermissionState::Denied, PermissionState::Granted, PermissionState::Inherited,
                                         PermissionState::Granted);

UserProperties sampleProperties()
{
    return UserProperties(QStringLiteral("Dr"), QStringLiteral("Ann"), QString(), QStringLiteral("Lee"),
                          QStringLiteral("Zo\u00eb"), QDate(2000, 1, 1), QStringLiteral("CTO"), QStringLiteral("R&D"),
                          QStringLiteral("Builds"), {QStringLiteral("1"), QStringLiteral("22")},
                          {QStringLiteral("ann@example.org")}, {}, {QStringLiteral("Main St 1")}, MixedPermissions,
                          true, false);
}

// A default profile but for the given date of birth.
UserProperties bornOn(const QDate &date)
{
    return UserProperties(QString(), QString(), QString(), QString(), QString(), date, QString(), QString(), QString(),
                          {}, {}, {}, {}, GlobalPermissions(), false, false);
}

// One raw map entry: Int16 key, ByteArray holding a one-item list.
QByteArray entry(qint16 key, const QByteArray &itemBytes)
{
    ArgList list;
    list.appendInt16(key);
    list.appendByteArray(itemBytes);
    return list.bytes();
}

QByteArray stringItem(const QString &text)
{
    ArgList item;
    item.appendString(text);
    return item.bytes();
}

QByteArray int32Item(qint32 value)
{
    ArgList item;
    item.appendInt32(value);
    return item.bytes();
}

QByteArray byteArrayItem(const QByteArray &value)
{
    ArgList item;
    item.appendByteArray(value);
    return item.bytes();
}

QByteArray boolItem(bool value)
{
    ArgList item;
    item.appendBool(value);
    return item.bytes();
}

// The (key, item bytes) pairs of a map blob, read without ArgMap so the
// layout itself is checked: order, keys and tags.
QList<std::pair<qint16, QByteArray>> rawEntries(const QByteArray &blob)
{
    ArgList pairs;
    if (!ArgList::fromByteArray(blob, &pairs))
        return {};
    QList<std::pair<qint16, QByteArray>> result;
    for (qint64 i = 0; i + 1 < pairs.size(); i += 2) {
        qint16 key = 0;
        QByteArray item;
        pairs.getInt16(i, &key);
        pairs.getByteArray(i + 1, &item);
        result.append({key, item});
    }
    return result;
}

} // namespace

class UserPropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    void writesEveryKeyInOrder_data()
    {
        QTest::addColumn<UserProperties>("properties");
        QTest::newRow("defaults") << UserProperties();
        QTest::newRow("sample") << sampleProperties();
    }

    void writesEveryKeyInOrder()
    {
        QFETCH(UserProperties, properties);
        const auto entries = rawEntries(properties.toByteArray());
        // Tags of keys 1..16: String, ..., Int32 for the date, StringList,
        // ByteArray for the permissions, Bool for the two flags.
        const QList<char> tags{26, 26, 26, 26, 26, 6, 26, 26, 26, 27, 27, 27, 27, 24, 1, 1};
        QCOMPARE(entries.size(), tags.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries.at(i).first, qint16(i + 1));
            QCOMPARE(entries.at(i).second.at(0), tags.at(i));
        }
    }

    void layoutOfEachKey_data()
    {
        QTest::addColumn<UserProperties>("properties");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("item");
        const UserProperties s = sampleProperties();
        QTest::newRow("title") << s << 1 << hex("1a 02000000 4472");
        QTest::newRow("first name") << s << 2 << hex("1a 03000000 416e6e");
        QTest::newRow("empty middle name") << s << 3 << hex("1a 00000000");
        QTest::newRow("last name") << s << 4 << hex("1a 03000000 4c6565");
        QTest::newRow("nickname as UTF-8") << s << 5 << hex("1a 04000000 5a6fc3ab");
        QTest::newRow("date as Julian day") << s << 6 << hex("06 59682500");
        QTest::newRow("phone numbers") << s << 10 << hex("1b 02000000 01000000 31 02000000 3232");
        QTest::newRow("empty list") << s << 12 << hex("1b 00000000");
        QTest::newRow("permissions") << s << 14 << byteArrayItem(MixedPermissions.toByteArray());
        QTest::newRow("forced to change password") << s << 15 << hex("01 01");
        QTest::newRow("from directory") << s << 16 << hex("01 00");
        QTest::newRow("invalid date") << UserProperties() << 6 << hex("06 ffffffff");
        QTest::newRow("default permissions") << UserProperties() << 14 << byteArrayItem(GlobalPermissions().toByteArray());
        // A day number beyond 32 bits cannot be written; it becomes "no date"
        // instead of a cut, wrong date.
        QTest::newRow("date beyond the field") << bornOn(QDate::fromJulianDay(Q_INT64_C(1) << 33)) << 6
                                               << hex("06 ffffffff");
        QTest::newRow("first day that fits") << bornOn(QDate::fromJulianDay(-0x7fffffff - 1)) << 6 << hex("06 00000080");
    }

    void layoutOfEachKey()
    {
        QFETCH(UserProperties, properties);
        QFETCH(int, key);
        QFETCH(QByteArray, item);
        const auto entries = rawEntries(properties.toByteArray());
        QCOMPARE(entries.size(), 16);
        QCOMPARE(entries.at(key - 1).first, qint16(key));
        QCOMPARE(entries.at(key - 1).second.toHex(' '), item.toHex(' '));
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<UserProperties>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        const UserProperties dayZero = bornOn(QDate::fromJulianDay(0));

        QTest::newRow("round trip") << sampleProperties().toByteArray() << sampleProperties() << none;
        QTest::newRow("defaults round trip") << UserProperties().toByteArray() << UserProperties() << none;
        // An empty blob is an empty map: every key missing, so day 0, not "no date".
        QTest::newRow("empty blob") << QByteArray() << dayZero << none;
        QTest::newRow("date -1") << entry(6, int32Item(-1)) << UserProperties() << none;
        QTest::newRow("date") << entry(6, int32Item(2451545)) << bornOn(QDate(2000, 1, 1)) << none;
        QTest::newRow("date of another tag") << entry(6, stringItem(QStringLiteral("2000"))) << dayZero << none;
        QTest::newRow("first name of another tag") << entry(2, boolItem(true)) + entry(6, int32Item(-1))
                                                   << UserProperties() << none;
        QTest::newRow("unknown keys") << entry(30, stringItem(QStringLiteral("x"))) + entry(0, boolItem(true))
                                             + entry(17, stringItem(QStringLiteral("x"))) + entry(6, int32Item(-1))
                                      << UserProperties() << none;
        {
            const UserProperties expected(QString(), QString(), QString(), QString(), QStringLiteral("b"), QDate(),
                                      QString(), QString(), QString(), {}, {}, {}, {}, GlobalPermissions(), false, false);
            QTest::newRow("later duplicate wins") << entry(5, stringItem(QStringLiteral("a")))
                                                         + entry(5, stringItem(QStringLiteral("b")))
                                                         + entry(6, int32Item(-1))
                                                  << expected << none;
        }
        QTest::newRow("permissions unreadable") << entry(14, byteArrayItem("\xff")) + entry(6, int32Item(-1))
                                                << UserProperties()
                                                << QStringList{"critical ArgMap::fromByteArray failed"};
        {
            ArgList older;
            older.appendBool(false);
            older.appendBool(true);
            const UserProperties expected(QString(), QString(), QString(), QString(), QString(), QDate(), QString(),
                                          QString(), QString(), {}, {}, {}, {},
                                          GlobalPermissions(PermissionState::Denied, PermissionState::Granted,
                                                            PermissionState::Granted, PermissionState::Granted,
                                                            PermissionState::Granted, PermissionState::Granted,
                                                            PermissionState::Granted),
                                          false, false);
            QTest::newRow("permissions in the older form") << entry(14, byteArrayItem(older.bytes())) + entry(6, int32Item(-1))
                                                           << expected << none;
        }
        // Bytes that are no map at all give the plain defaults: "no date".
        QTest::newRow("garbage") << hex("ff 00 01") << UserProperties() << none;
        QTest::newRow("truncated") << sampleProperties().toByteArray().chopped(1) << UserProperties() << none;
        QTest::newRow("huge length") << hex("04 0100 18 ffffff7f 1a") << UserProperties() << none;
        QTest::newRow("odd number of items") << entry(1, stringItem(QStringLiteral("x"))).left(3) << UserProperties()
                                             << none;
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(UserProperties, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        const UserProperties read = UserProperties::fromByteArray(blob);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(read, expected);
    }

    void equality_data()
    {
        QTest::addColumn<UserProperties>("other");
        QTest::addColumn<bool>("equal");
        const UserProperties s = sampleProperties();
        QTest::newRow("same") << sampleProperties() << true;
        QTest::newRow("date") << UserProperties(s.title(), s.firstName(), s.middleName(), s.lastName(), s.nickname(),
                                                QDate(2000, 1, 2), s.jobTitle(), s.jobDepartment(), s.jobDescription(),
                                                s.phoneNumbers(), s.emailAddresses(), s.socialProfileUrls(),
                                                s.postalAddresses(), s.personalGlobalPermissions(),
                                                s.isUserForcedToChangeItsPassword(), s.isUserFromDirectoryServer())
                              << false;
        QTest::newRow("one permission") << UserProperties(s.title(), s.firstName(), s.middleName(), s.lastName(),
                                                          s.nickname(), s.dateOfBirth(), s.jobTitle(),
                                                          s.jobDepartment(), s.jobDescription(), s.phoneNumbers(),
                                                          s.emailAddresses(), s.socialProfileUrls(),
                                                          s.postalAddresses(), GlobalPermissions::allGranted(),
                                                          s.isUserForcedToChangeItsPassword(),
                                                          s.isUserFromDirectoryServer())
                                        << false;
        QTest::newRow("last flag") << UserProperties(s.title(), s.firstName(), s.middleName(), s.lastName(),
                                                     s.nickname(), s.dateOfBirth(), s.jobTitle(), s.jobDepartment(),
                                                     s.jobDescription(), s.phoneNumbers(), s.emailAddresses(),
                                                     s.socialProfileUrls(), s.postalAddresses(),
                                                     s.personalGlobalPermissions(), s.isUserForcedToChangeItsPassword(),
                                                     true)
                                   << false;
    }

    void equality()
    {
        QFETCH(UserProperties, other);
        QFETCH(bool, equal);
        QCOMPARE(sampleProperties() == other, equal);
    }

    void emailAddress_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("set"); // a null text: no call to setEmailAddress
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringList() << QString() << "" << QStringList();
        QTest::newRow("first of several") << QStringList{"a@x", "b@x"} << QString() << "a@x" << QStringList{"a@x", "b@x"};
        QTest::newRow("set replaces all") << QStringList{"a@x", "b@x"} << "c@x" << "c@x" << QStringList{"c@x"};
        QTest::newRow("set empty keeps one empty text") << QStringList{"a@x"} << "" << "" << QStringList{""};
    }

    void emailAddress()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QString, set);
        QFETCH(QString, first);
        QFETCH(QStringList, expected);
        UserProperties properties(QString(), QString(), QString(), QString(), QString(), QDate(), QString(), QString(),
                                  QString(), {}, addresses, {}, {}, GlobalPermissions(), false, false);
        if (!set.isNull())
            properties.setEmailAddress(set);
        QCOMPARE(properties.emailAddress(), first);
        QCOMPARE(properties.emailAddresses(), expected);
    }

    void debugText_data()
    {
        QTest::addColumn<UserProperties>("properties");
        QTest::addColumn<QString>("expected");
        const QString inherited = GlobalPermissions().toString();
        QTest::newRow("defaults")
            << UserProperties()
            << "UserProperties[m_title=, m_firstName=, m_middleName=, m_lastName=, m_nickname=, m_dateOfBirth=, "
               "m_jobTitle=, m_jobDepartment=, m_jobDescription=, m_phoneNumbers={}, m_emailAddresses={}, "
               "m_socialProfileUrls={}, m_postalAddresses={}, m_personalGlobalPermissions="
                   + inherited + ", m_isUserForcedToChangeItsPassword=false, m_isUserFromDirectoryServer=false]";
        QTest::newRow("sample")
            << sampleProperties()
            << "UserProperties[m_title=Dr, m_firstName=Ann, m_middleName=, m_lastName=Lee, m_nickname=Zo\u00eb, "
               "m_dateOfBirth=Sat Jan 1 2000, m_jobTitle=CTO, m_jobDepartment=R&D, m_jobDescription=Builds, "
               "m_phoneNumbers={1, 22}, m_emailAddresses={ann@example.org}, m_socialProfileUrls={}, "
               "m_postalAddresses={Main St 1}, m_personalGlobalPermissions="
                   + MixedPermissions.toString() + ", m_isUserForcedToChangeItsPassword=true, "
                   "m_isUserFromDirectoryServer=false]";
    }

    void debugText()
    {
        QFETCH(UserProperties, properties);
        QFETCH(QString, expected);
        QCOMPARE(properties.toString(), expected);
    }
};

QTEST_GUILESS_MAIN(UserPropertiesTest)
#include "UserPropertiesTest.moc"
