#include "LogCapture.h"
#include "Room.h"
#include "RoomRecordBlobs.h"

#include <QTest>

namespace {

// autoAdd, selfAdd, selfRemove as three digits.
QString flags(const RoomProperties &p)
{
    return QString::number(p.autoAddNewUsersToThisRoom()) + QString::number(p.canUserSelfAddToThisRoom())
           + QString::number(p.canUserSelfRemoveFromThisRoom());
}

RoomProperties makeProperties(const QString &permissionDigits, const QString &flagDigits)
{
    return RoomProperties(permissionsFromDigits(permissionDigits), flagDigits.at(0) == QLatin1Char('1'),
                          flagDigits.at(1) == QLatin1Char('1'), flagDigits.at(2) == QLatin1Char('1'));
}


} // namespace

class RoomTest : public QObject
{
    Q_OBJECT

private slots:
    void propertiesWireLayout_data()
    {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QByteArray>("expected");
        // Key 1 holds the permission record's own blob (240 bytes) as a
        // ByteArray item inside the entry's ByteArray.
        QTest::newRow("defaults") << AllInherited << "001"
                                  << hex("04 0100 18 f5000000 18 f0000000") + permissionsBlob(AllInherited)
                                         + hex("04 0200 18 02000000 01 00  04 0300 18 02000000 01 00"
                                               "04 0400 18 02000000 01 01");
        QTest::newRow("mixed") << inheritedBut(3, '0') << "110"
                               << hex("04 0100 18 f5000000 18 f0000000") + permissionsBlob(inheritedBut(3, '0'))
                                      + hex("04 0200 18 02000000 01 01  04 0300 18 02000000 01 01"
                                            "04 0400 18 02000000 01 00");
    }

    void propertiesWireLayout()
    {
        QFETCH(QString, permissions);
        QFETCH(QString, flags);
        QFETCH(QByteArray, expected);
        QCOMPARE(makeProperties(permissions, flags).toByteArray().toHex(' '), expected.toHex(' '));
    }

    void propertiesFromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        const QByteArray denyKey5 = permissionsFromDigits(inheritedBut(5, '0')).toByteArray();
        QTest::newRow("empty blob") << QByteArray() << AllInherited << "001" << none;
        QTest::newRow("keys 1 to 3 only: members may leave")
            << byteArrayEntry(1, denyKey5) + boolEntry(2, true) + boolEntry(3, true) << inheritedBut(5, '0') << "111"
            << none;
        QTest::newRow("key 4 false") << boolEntry(4, false) << AllInherited << "000" << none;
        QTest::newRow("key 2 alone") << boolEntry(2, true) << AllInherited << "101" << none;
        QTest::newRow("unknown keys") << boolEntry(0, true) + boolEntry(5, false) + boolEntry(-1, true)
                                             + boolEntry(3, true)
                                      << AllInherited << "011" << none;
        QTest::newRow("later duplicate wins") << boolEntry(4, true) + boolEntry(4, false) + boolEntry(2, false)
                                                     + boolEntry(2, true)
                                              << AllInherited << "100" << none;
        QTest::newRow("flag of another tag") << int8Entry(4, 0) + int8Entry(2, 1) << AllInherited << "001" << none;
        QTest::newRow("permissions of another tag") << boolEntry(1, false) << AllInherited << "001" << none;
        QTest::newRow("permissions unreadable") << byteArrayEntry(1, "\xff\xff") + boolEntry(3, true) << AllInherited
                                                << "011" << QStringList{"critical ArgMap::fromByteArray failed"};
        QTest::newRow("permission out of range") << byteArrayEntry(1, int8Entry(7, 9)) << AllInherited << "001"
                                                 << QStringList{"critical Unexpected intValue: 9"};
        QTest::newRow("garbage") << hex("ff ff ff") << AllInherited << "001" << none;
        QTest::newRow("truncated entry") << boolEntry(4, false).chopped(1) << AllInherited << "001" << none;
        QTest::newRow("length beyond the end") << hex("04 0400 18 ffffff7f 01 00") << AllInherited << "001" << none;
        QTest::newRow("key without value") << boolEntry(2, true).left(3) << AllInherited << "001" << none;
    }

    void propertiesFromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, permissions);
        QFETCH(QString, flags);
        QFETCH(QStringList, log);
        LogCapture capture;
        const RoomProperties read = RoomProperties::fromByteArray(blob);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(::flags(read), flags);
        QCOMPARE(digits(read.specificRoomPermissions()), permissions);
    }

    void propertiesRoundTrip_data()
    {
        QTest::addColumn<QString>("permissions");
        QTest::addColumn<QString>("flags");
        QTest::newRow("defaults") << AllInherited << "001";
        QTest::newRow("all on, all granted") << QString(24, QLatin1Char('1')) << "111";
        QTest::newRow("all off, all denied") << QString(24, QLatin1Char('0')) << "000";
        QTest::newRow("mixed") << QStringLiteral("012012012012012012012012") << "100";
    }

    void propertiesRoundTrip()
    {
        QFETCH(QString, permissions);
        QFETCH(QString, flags);
        LogCapture capture;
        const RoomProperties read = RoomProperties::fromByteArray(makeProperties(permissions, flags).toByteArray());
        QCOMPARE(::flags(read), flags);
        QCOMPARE(digits(read.specificRoomPermissions()), permissions);
        QCOMPARE(capture.lines(), QStringList());
    }

    void defaults()
    {
        const RoomProperties properties;
        QCOMPARE(flags(properties), QStringLiteral("001"));
        QCOMPARE(digits(properties.specificRoomPermissions()), AllInherited);

        const Room room;
        QVERIFY(room.isNull());
        QCOMPARE(room.roomId(), 0);
        QVERIFY(room.roomType() == RoomType::Private);
        QVERIFY(room.roomName().isEmpty());
        QCOMPARE(room.properties().toByteArray(), RoomProperties().toByteArray());
        QCOMPARE(room.createdUtcMillis(), 0);
        QCOMPARE(room.lastModifiedUtcMillis(), 0);
        QVERIFY(!Room(0, RoomType::Private, QString(), RoomProperties(), 0, 0).isNull());
    }

    void debugText()
    {
        QCOMPARE(Room().toString(), QStringLiteral("Room[Null]"));
        const RoomPermissions permissions = permissionsFromDigits(inheritedBut(1, '1'));
        const Room room(7, RoomType::Public, QStringLiteral("Team, room"), RoomProperties(permissions, true, false, true),
                        10, 20);
        QCOMPARE(room.roomId(), 7);
        QCOMPARE(room.roomName(), QStringLiteral("Team, room"));
        QCOMPARE(room.toString(),
                 QStringLiteral("Room[m_roomId=7, m_roomType.name()=Public, m_roomName=Team, room, "
                                "m_properties=RoomProperties[m_specificRoomPermissions=")
                     + permissions.toString()
                     + QStringLiteral(", m_autoAddNewUsersToThisRoom=true, m_canUserSelfAddToThisRoom=false, "
                                      "m_canUserSelfRemoveFromThisRoom=true], m_createdUtcMillis=10, "
                                      "m_lastModifiedUtcMillis=20]"));
        QVERIFY(permissions.toString().startsWith(QStringLiteral("RoomPermissions[m_canSendTextMessagesInMainThread=1")));
    }
};

QTEST_GUILESS_MAIN(RoomTest)
#include "RoomTest.moc"
