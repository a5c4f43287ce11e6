/*
 * Checks the binary form of an imported user, alone and in a list, in both directions, and the
 * user's debug text. Writing is compared with bytes spelled out in hex, so the layout itself is
 * pinned and not merely a round trip. The reading tests start from a target that already holds
 * another value and compare a full description of it afterwards, which shows that refused input
 * leaves the target as it was. Rows for damaged input overwrite or cut the sample record at fixed
 * byte positions, so they depend on its exact layout.
 */
#include "HexBytes.h"
#include "ItemBytes.h"
#include "LogCapture.h"
#include "UserToImportSerializer.h"

#include <QStringList>
#include <QTest>

using client_server_protocol::UserToImport;
using client_server_protocol_impl::UserToImportSerializer;

namespace {

namespace ib = item_bytes;

// Every field, the password included, which the debug text hides.
QString describe(const UserToImport &user)
{
    return user.toString() + QStringLiteral(" password=") + user.password();
}

QString describe(const QList<UserToImport> &users)
{
    // Two users give "{a; b}" and an empty list gives "{}", the text that the empty bytes row
    // expects.
    QStringList parts;
    for (const UserToImport &user : users)
        parts.append(describe(user));
    return QLatin1Char('{') + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
}

UserProperties propertiesWithEmail(const QString &emailAddress)
{
    UserProperties properties;
    properties.setEmailAddress(emailAddress);
    return properties;
}

// The value side of the sample: bobRecord() spells out the same user as bytes, so the two have to
// change together.
UserToImport bob()
{
    return UserToImport(QStringLiteral("bob"), QStringLiteral("pw"), UserStatus::Active, true,
                        propertiesWithEmail(QStringLiteral("bob@example.org")), {3, 9}, {4});
}

QByteArray bobRecord()
{
    // Seven items, each a type byte followed by its value, with numbers in little-endian order.
    // The name takes bytes 0 to 7, the password 8 to 14, the status 15 and 16, the admin flag 17
    // and 18. Tests below overwrite bytes 16 and 17, so a name or password of another length here
    // would shift what they hit.
    return hex("1A 03000000 626F62  1A 02000000 7077  02 00  01 01")
           + ib::byteArray(propertiesWithEmail(QStringLiteral("bob@example.org")).toByteArray())
           + hex("12 02000000 0300000000000000 0900000000000000  12 01000000 0400000000000000");
}

QByteArray recordWithRoomIds(const QList<qint64> &roomIds)
{
    // Same items as bobRecord(), but the room ids go out exactly in the caller's order with
    // repeats kept, which the serializer itself would not write.
    return hex("1A 03000000 626F62  1A 02000000 7077  02 00  01 01")
           + ib::byteArray(propertiesWithEmail(QStringLiteral("bob@example.org")).toByteArray()) + ib::int64List(roomIds)
           + ib::int64List({4});
}

// The value a read target holds beforehand. Its name occurs in no expected result of a successful
// read, so a failed read that changed the target, or a successful one that did not, shows up in
// the comparison.
const UserToImport before(QStringLiteral("before"), QString(), UserStatus::Active, false, UserProperties(), {}, {});

} // namespace

class UserToImportSerializerTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row, so
    // the two names must stay in step.
    void writes_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("record") << UserToImportSerializer::toByteArray(bob()) << bobRecord();
        // The ids 9, 3, 9 must come out as 3, 9, giving the same bytes as bob().
        QTest::newRow("room ids sorted without duplicates")
            << UserToImportSerializer::toByteArray(UserToImport(QStringLiteral("bob"), QStringLiteral("pw"),
                                                                UserStatus::Active, true,
                                                                propertiesWithEmail(QStringLiteral("bob@example.org")),
                                                                {9, 3, 9}, {4}))
            << bobRecord();
        QTest::newRow("null record") << UserToImportSerializer::toByteArray(UserToImport()) << QByteArray();
        // Inside a list a null record still takes a blob of length 0, so it keeps its position; on
        // its own it is written as no bytes.
        QTest::newRow("list: one blob per record, a null record empty")
            << UserToImportSerializer::toByteArray(QList<UserToImport>{bob(), UserToImport()})
            << ib::byteArray(bobRecord()) + hex("18 00000000");
        QTest::newRow("empty list") << UserToImportSerializer::toByteArray(QList<UserToImport>()) << QByteArray();
    }

    void writes()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        // Hex text with spaces makes a failure readable byte by byte.
        QCOMPARE(written.toHex(' '), expected.toHex(' '));
    }

    // Neither reader logs: the request that carries the list reports it.
    void readsRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("record") << bobRecord() << true << describe(bob()) << QStringList();
        QTest::newRow("empty bytes are the null record") << QByteArray() << true << describe(UserToImport())
                                                         << QStringList();
        QTest::newRow("room ids 9, 3, 9 read as 3, 9") << recordWithRoomIds({9, 3, 9}) << true << describe(bob())
                                                       << QStringList();
        // A record has seven items; one more at the end does not make the read fail.
        QTest::newRow("eighth item ignored") << bobRecord() + ib::boolean(false) << true << describe(bob())
                                             << QStringList();
        // Byte 16 is the value behind the status type byte at 15. The read still succeeds, with
        // the fallback status and one log line.
        QByteArray status7 = bobRecord();
        status7[16] = 7;
        QTest::newRow("unknown status falls back to Suspended")
            << status7 << true
            << describe(UserToImport(QStringLiteral("bob"), QStringLiteral("pw"), UserStatus::Suspended, true,
                                     propertiesWithEmail(QStringLiteral("bob@example.org")), {3, 9}, {4}))
            << QStringList{"critical Unexpected intValue: 7"};
        // Byte 17 is the type byte of the admin flag: 01 marks a boolean, 02 an Int8. The value
        // behind it stays 1, so the type alone causes the refusal.
        QByteArray adminAsInt8 = bobRecord();
        adminAsInt8[17] = 0x02;
        QTest::newRow("admin flag as Int8") << adminAsInt8 << false << describe(before) << QStringList();
        // The last item is 1 type byte, 4 count bytes and one 8-byte id, so cutting 13 bytes
        // removes exactly the moderated rooms.
        QTest::newRow("moderated rooms missing") << bobRecord().chopped(13) << false << describe(before)
                                                 << QStringList();
        // A string's type byte with its length cut off after one byte, so no item can be split
        // off.
        QTest::newRow("not a list") << hex("1A 09") << false << describe(before) << QStringList();
    }

    void readsRecord()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        UserToImport read = before;
        // Created just before the read so that it sees the log lines of this call.
        LogCapture capture;
        QCOMPARE(UserToImportSerializer::fromByteArray(bytes, &read), ok);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(describe(read), expected);
    }

    // The list reader is strict: anything but a list of record blobs that
    // all read is refused as a whole.
    void readsList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        const QString unchanged = describe(QList<UserToImport>{before});
        // An empty properties blob reads as the record that empty bytes give.
        UserToImport alice(QStringLiteral("alice"), QString(), UserStatus::Active, false,
                           UserProperties::fromByteArray(QByteArray()), {}, {});
        // Alice by hand: a five-letter name, an empty password, status 0, admin flag 0, an empty
        // properties blob and two id lists with count 0.
        const QByteArray aliceRecord = hex("1A 05000000 616C696365  1A 00000000  02 00  01 00  18 00000000"
                                           "12 00000000  12 00000000");
        QTest::newRow("three records in order")
            << ib::byteArray(aliceRecord) + ib::byteArray(bobRecord()) + ib::byteArray(QByteArray()) << true
            << describe(QList<UserToImport>{alice, bob(), UserToImport()});
        // The target held one user before, so "{}" also proves that a successful read replaces the
        // list and does not append to it.
        QTest::newRow("empty bytes") << QByteArray() << true << "{}";
        QByteArray adminAsInt8 = bobRecord();
        adminAsInt8[17] = 0x02;
        // The good record comes first, so this also shows that users read before the failure do
        // not reach the target.
        QTest::newRow("a bad record fails the list") << ib::byteArray(aliceRecord) + ib::byteArray(adminAsInt8)
                                                     << false << unchanged;
        // A blob whose announced length has no bytes behind it.
        QTest::newRow("not a list") << hex("18 FFFFFFFF") << false << unchanged;
        QTest::newRow("an item that is not a blob") << ib::byteArray(aliceRecord) + ib::string(QStringLiteral("x"))
                                                    << false << unchanged;
    }

    void readsList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QList<UserToImport> read{before};
        LogCapture capture;
        QCOMPARE(UserToImportSerializer::fromByteArray(bytes, &read), ok);
        QCOMPARE(capture.lines(), QStringList());
        QCOMPARE(describe(read), expected);
    }

    void debugText_data()
    {
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << true << "UserToImport[Null]";
        // "s3cret" has six characters, hence ***(6), and the room ids 5, 1 are printed in
        // ascending order.
        QTest::newRow("password shows only its length")
            << false
            << "UserToImport[m_userName=bob, m_password=***(6), m_status.name()=Suspended, m_isAdmin=false, "
               "m_properties="
                   + UserProperties().toString() + ", m_roomIds.list()={1,5}, m_moderatedRoomIds.list()={}]";
    }

    void debugText()
    {
        QFETCH(bool, isNull);
        QFETCH(QString, expected);
        const UserToImport user = isNull ? UserToImport()
                                         : UserToImport(QStringLiteral("bob"), QStringLiteral("s3cret"),
                                                        UserStatus::Suspended, false, UserProperties(), {5, 1}, {});
        QCOMPARE(user.toString(), expected);
    }
};

// Runs the slots without a GUI application. The class is declared in a .cpp file, so the moc
// output has to be included after it.
QTEST_GUILESS_MAIN(UserToImportSerializerTest)
#include "UserToImportSerializerTest.moc"
