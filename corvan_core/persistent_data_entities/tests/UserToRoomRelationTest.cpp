/*
 * Checks how the properties of a user-to-room relation are written to bytes and read back, then
 * the relation that carries them and the joining of ids into text. Properties appear in the rows
 * as four flag digits plus a string of permission digits, which keeps expected values short. Fixed
 * byte layouts guard the stored format, while hand-built entries show how reading treats missing,
 * unknown, mistyped and broken data. Reading falls back to defaults, and the captured log tells
 * which failures are reported.
 */
#include "JoinEntityIds.h"
#include "LogCapture.h"
#include "RoomRecordBlobs.h"
#include "UserToRoomRelation.h"

#include <QTest>

#include <limits>

namespace {

// moderator, archived, pinned, muted as four digits.
QString flags(const UserToRoomRelationProperties &p)
{
    // A bool converts to int here, so each flag yields exactly one digit, 0 or 1.
    return QString::number(p.isModerator()) + QString::number(p.isArchived()) + QString::number(p.isPinned())
           + QString::number(p.isNotificationsMuted());
}

UserToRoomRelationProperties relationProperties(const QString &flagDigits, const QString &permissionDigits)
{
    // flagDigits must have four characters, since at() does not accept an index past the end. Any
    // character other than 1 counts as off.
    auto on = [&](int i) { return flagDigits.at(i) == QLatin1Char('1'); };
    return UserToRoomRelationProperties(on(0), on(1), on(2), on(3), permissionsFromDigits(permissionDigits));
}


} // namespace

class UserToRoomRelationTest : public QObject
{
    Q_OBJECT

private slots:
    void propertiesWireLayout_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QByteArray>("expected");
        // Each flag is an entry with a two-byte key, low byte first, and a two-byte value whose
        // last byte is the flag. The permissions are nested under key 5: 0xf5 is 245, made up of
        // one tag byte, four length bytes and the 0xf0 = 240 bytes of the permissions blob. All
        // entries are written, even those at their default.
        QTest::newRow("defaults") << "0000" << AllInherited
                                  << hex("04 0100 18 02000000 01 00  04 0200 18 02000000 01 00"
                                         "04 0300 18 02000000 01 00  04 0400 18 02000000 01 00"
                                         "04 0500 18 f5000000 18 f0000000")
                                         + permissionsBlob(AllInherited);
        // Flags 1001 change just the last byte of entries 1 and 4. Keys and lengths stay the same,
        // so a swapped flag order would show up here.
        QTest::newRow("mixed") << "1001" << inheritedBut(24, '1')
                               << hex("04 0100 18 02000000 01 01  04 0200 18 02000000 01 00"
                                      "04 0300 18 02000000 01 00  04 0400 18 02000000 01 01"
                                      "04 0500 18 f5000000 18 f0000000")
                                      + permissionsBlob(inheritedBut(24, '1'));
    }

    void propertiesWireLayout()
    {
        QFETCH(QString, flags);
        QFETCH(QString, permissions);
        QFETCH(QByteArray, expected);
        // Spaced hex makes a mismatch readable byte by byte in the test output.
        QCOMPARE(relationProperties(flags, permissions).toByteArray().toHex(' '), expected.toHex(' '));
    }

    void propertiesFromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        // No bytes at all is valid input and gives the defaults without a log line.
        QTest::newRow("empty blob") << QByteArray() << "0000" << AllInherited << none;
        QTest::newRow("each key once")
            << boolEntry(1, true) + boolEntry(2, false) + boolEntry(3, true) + boolEntry(4, false)
                   + byteArrayEntry(5, permissionsFromDigits(inheritedBut(2, '0')).toByteArray())
            << "1010" << inheritedBut(2, '0') << none;
        QTest::newRow("only muted") << boolEntry(4, true) << "0001" << AllInherited << none;
        // Keys 6 and 0 are skipped silently, and key 2 after them is still read, so an unknown
        // entry does not stop the reading.
        QTest::newRow("unknown keys") << boolEntry(6, true) + boolEntry(0, true) + boolEntry(2, true)
                                      << "0100" << AllInherited << none;
        QTest::newRow("later duplicate wins") << boolEntry(3, false) + boolEntry(3, true) << "0010" << AllInherited
                                              << none;
        // The key is right but the value is an Int8, not a Bool. It is ignored rather than
        // converted, so the flag stays 0 although the value is 1.
        QTest::newRow("flag of another tag") << int8Entry(1, 1) << "0000" << AllInherited << none;
        QTest::newRow("permissions of another tag") << boolEntry(5, true) << "0000" << AllInherited << none;
        // The outer entries are intact, so the moderator flag is kept. Just the nested permissions
        // fail, because their bytes end in the middle of a key; they fall back to the default and
        // log one line.
        QTest::newRow("permissions unreadable") << boolEntry(1, true) + byteArrayEntry(5, "\x04\x01")
                                                << "1000" << AllInherited
                                                << QStringList{"critical ArgMap::fromByteArray failed"};
        // The nested blob can be parsed here, but -5 is not an accepted permission value, so that
        // permission stays inherited and the value is logged.
        QTest::newRow("permission out of range") << byteArrayEntry(5, int8Entry(1, -5)) << "0000" << AllInherited
                                                 << QStringList{"critical Unexpected intValue: -5"};
        QTest::newRow("garbage") << hex("00") << "0000" << AllInherited << none;
        QTest::newRow("truncated entry") << boolEntry(1, true).chopped(1) << "0000" << AllInherited << none;
        // The length bytes read 0x80000000, low byte first, far more than the two bytes that
        // follow. The reader has to check the length before using it.
        QTest::newRow("length beyond the end") << hex("04 0100 18 00000080 01 01") << "0000" << AllInherited << none;
        // A break anywhere in the outer bytes discards everything: the moderator flag read before
        // it does not survive. Unlike a failure in the nested permissions, this one logs nothing.
        QTest::newRow("valid entry then a broken one") << boolEntry(1, true) + hex("04 0200")
                                                       << "0000" << AllInherited << none;
    }

    void propertiesFromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, flags);
        QFETCH(QString, permissions);
        QFETCH(QStringList, log);
        // Has to exist before the read, or the messages of fromByteArray() would be missed.
        LogCapture capture;
        const UserToRoomRelationProperties read = UserToRoomRelationProperties::fromByteArray(blob);
        QCOMPARE(capture.lines(), log);
        // The leading :: reaches the helper function, which the local variable flags from QFETCH
        // hides.
        QCOMPARE(::flags(read), flags);
        QCOMPARE(digits(read.personalRoomPermissions()), permissions);
    }

    void propertiesRoundTrip_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("permissions");
        QTest::newRow("defaults") << "0000" << AllInherited;
        QTest::newRow("all set") << "1111" << QString(24, QLatin1Char('1'));
        QTest::newRow("moderator, all denied") << "1000" << QString(24, QLatin1Char('0'));
        // The 24 digits cycle through 2, 1 and 0, so a permission stored under a neighbour's key
        // would come back as a different digit.
        QTest::newRow("mixed") << "0110" << QStringLiteral("210210210210210210210210");
    }

    void propertiesRoundTrip()
    {
        QFETCH(QString, flags);
        QFETCH(QString, permissions);
        LogCapture capture;
        const UserToRoomRelationProperties read =
            UserToRoomRelationProperties::fromByteArray(relationProperties(flags, permissions).toByteArray());
        QCOMPARE(::flags(read), flags);
        QCOMPARE(digits(read.personalRoomPermissions()), permissions);
        QCOMPARE(capture.lines(), QStringList());
    }

    void relation()
    {
        // A default-constructed relation is null, but its getters still work: both ids are 0 and
        // the properties are the defaults.
        const UserToRoomRelation null;
        QVERIFY(null.isNull());
        QCOMPARE(null.userId(), 0);
        QCOMPARE(null.roomId(), 0);
        QCOMPARE(flags(null.properties()), QStringLiteral("0000"));
        QCOMPARE(digits(null.properties().personalRoomPermissions()), AllInherited);

        // Different ids and a single set flag reveal swapped constructor arguments or a properties
        // object that got lost.
        const UserToRoomRelation relation(12, 34, relationProperties("0100", AllInherited));
        QVERIFY(!relation.isNull());
        QCOMPARE(relation.userId(), 12);
        QCOMPARE(relation.roomId(), 34);
        QCOMPARE(flags(relation.properties()), QStringLiteral("0100"));
    }

    void propertiesDebugText()
    {
        const RoomPermissions permissions = permissionsFromDigits(inheritedBut(2, '0'));
        QCOMPARE(UserToRoomRelationProperties(true, false, true, false, permissions).toString(),
                 QStringLiteral("UserToRoomRelationProperties[m_isModerator=true, m_isArchived=false, "
                                "m_isPinned=true, m_isNotificationsMuted=false, m_personalRoomPermissions=")
                     + permissions.toString() + QStringLiteral("]"));
    }

    void joinEntityIds_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimal, list order kept") << QList<qint64>{5, 12, 7} << 10 << "5,12,7";
        QTest::newRow("empty") << QList<qint64>{} << 10 << "";
        QTest::newRow("one id") << QList<qint64>{42} << 10 << "42";
        QTest::newRow("negative and zero") << QList<qint64>{-3, 0} << 10 << "-3,0";
        // The base applies to each id, and digits are lower case without a prefix: 255 becomes ff
        // and 16 becomes 10.
        QTest::newRow("hexadecimal") << QList<qint64>{255, 16} << 16 << "ff,10";
        // The smallest qint64 has no positive counterpart, so code that negates an id before
        // formatting it would overflow on this row.
        QTest::newRow("extremes") << QList<qint64>{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}
                                  << 10 << "-9223372036854775808,9223372036854775807";
    }

    void joinEntityIds()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(int, base);
        QFETCH(QString, expected);
        // Without the :: the name would mean this test slot, which takes no arguments.
        QCOMPARE(::joinEntityIds(ids, base), expected);
    }
};

QTEST_GUILESS_MAIN(UserToRoomRelationTest)
#include "UserToRoomRelationTest.moc"
