/*
 * Checks how GlobalPermissions is written to bytes and read back, along with its presets,
 * comparison and debug text. The tests write the seven states as a string of digits in key order:
 * 0 is Denied, 1 Granted and 2 Inherited. The helpers globalFromDigits and digits convert between
 * such a string and an object, so one short text covers every field. The reading tests also
 * compare the log, because some bad input is only replaced and reported while other input makes
 * the whole read fail.
 */
#include "ArgList.h"
#include "GlobalPermissions.h"
#include "GlobalPermissionsDigits.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "RecordBlobs.h"

#include <QTest>

class GlobalPermissionsTest : public QObject
{
    Q_OBJECT

private slots:
    void wireLayout_data()
    {
        QTest::addColumn<QString>("states");
        QTest::addColumn<QByteArray>("expected");
        // Every key 1..7, ascending, each an Int8 item inside a ByteArray.
        QTest::newRow("defaults") << "2222222"
                                  << hex("04 0100 18 02000000 02 02  04 0200 18 02000000 02 02"
                                         "04 0300 18 02000000 02 02  04 0400 18 02000000 02 02"
                                         "04 0500 18 02000000 02 02  04 0600 18 02000000 02 02"
                                         "04 0700 18 02000000 02 02");
        QTest::newRow("mixed") << "0120012"
                               << hex("04 0100 18 02000000 02 00  04 0200 18 02000000 02 01"
                                      "04 0300 18 02000000 02 02  04 0400 18 02000000 02 00"
                                      "04 0500 18 02000000 02 00  04 0600 18 02000000 02 01"
                                      "04 0700 18 02000000 02 02");
    }

    void wireLayout()
    {
        QFETCH(QString, states);
        QFETCH(QByteArray, expected);
        // Both sides are turned into spaced hex so that a failing row prints bytes that can be
        // compared by eye.
        QCOMPARE(globalFromDigits(states).toByteArray().toHex(' '), expected.toHex(' '));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("states");
        QTest::newRow("defaults") << "2222222";
        QTest::newRow("all denied") << "0000000";
        QTest::newRow("all granted") << "1111111";
        QTest::newRow("mixed") << "0122101";
        // The one state that differs from the default sits under the last key, so a reader that
        // stops one key early returns 2222222 and fails.
        QTest::newRow("only the last") << "2222220";
    }

    void roundTrip()
    {
        QFETCH(QString, states);
        const GlobalPermissions original = globalFromDigits(states);
        // The target starts as all Denied, so in every row but "all denied" a read that leaves a
        // field untouched is noticed.
        GlobalPermissions read = GlobalPermissions::allDenied();
        LogCapture capture;
        QVERIFY(GlobalPermissions::fromByteArray(original.toByteArray(), &read));
        QCOMPARE(digits(read), states);
        QVERIFY(read == original);
        QCOMPARE(capture.lines(), QStringList());
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<bool>("decoded");
        QTest::addColumn<QString>("expected"); // the target starts all Denied
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        const QStringList failed{"critical ArgMap::fromByteArray failed"};
        // An empty blob is valid. A key that is absent resets its field to Inherited and does not
        // keep what the target held, which is why the Denied start values are gone.
        QTest::newRow("empty blob") << QByteArray() << true << "2222222" << none;
        // Key 3 feeds the third digit, so only that one becomes 0 and the other six fall back to
        // 2.
        QTest::newRow("one key") << int8Entry(3, 0) << true << "2202222" << none;
        QTest::newRow("last key") << int8Entry(7, 1) << true << "2222221" << none;
        QTest::newRow("out of range value") << int8Entry(1, 7) << true << "2222222"
                                            << QStringList{"critical Unexpected intValue: 7"};
        QTest::newRow("negative value") << int8Entry(2, -1) << true << "2222222"
                                        << QStringList{"critical Unexpected intValue: -1"};
        // An item of the wrong type under a known key counts as absent and logs nothing, unlike an
        // Int8 outside the range, which is logged.
        QTest::newRow("value of another tag") << boolEntry(4, false) << true << "2222222" << none;
        QTest::newRow("unknown keys") << int8Entry(0, 0) + int8Entry(8, 0) + int8Entry(-1, 0) + int8Entry(5, 1)
                                      << true << "2222122" << none;
        QTest::newRow("later duplicate wins") << int8Entry(2, 0) + int8Entry(2, 1) << true << "2122222" << none;
        // The older form is a plain run of bools for the first two permissions. The five that it
        // does not carry become Granted, not Inherited: true, false reads as 1011111.
        QTest::newRow("older form") << bools({true, false}) << true << "1011111" << none;
        // The third bool is false, yet the third digit stays 1, because items after the first two
        // are ignored.
        QTest::newRow("older form, more items") << bools({false, true, false}) << true << "0111111" << none;
        QTest::newRow("one bool only") << bools({true}) << false << "0000000" << failed;
        // The first three bytes of an entry are its key item. With that in front, the bool no
        // longer starts the blob, and the read fails.
        QTest::newRow("bool after an int") << int8Entry(1, 1).left(3) + bools({true}) << false << "0000000" << failed;
        QTest::newRow("garbage") << hex("ff ff ff") << false << "0000000" << failed;
        QTest::newRow("truncated entry") << int8Entry(1, 1).chopped(1) << false << "0000000" << failed;
        QTest::newRow("length beyond the end") << hex("04 0100 18 ffffff7f 02 01") << false << "0000000" << failed;
        // An entry must hold exactly one item. A second one makes the whole blob fail and not just
        // this key.
        QTest::newRow("two items under a key") << entry(1, [] {
            ArgList two;
            two.appendInt8(1);
            two.appendInt8(1);
            return two;
        }()) << false << "0000000" << failed;
    }

    void fromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(bool, decoded);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        // Rows that fail expect 0000000, which proves that a failed read leaves the target as it
        // was.
        GlobalPermissions target = GlobalPermissions::allDenied();
        {
            // The braces end this capture before the next one starts, so the log lines of the two
            // reads are compared separately.
            LogCapture capture;
            QCOMPARE(GlobalPermissions::fromByteArray(blob, &target), decoded);
            QCOMPARE(capture.lines(), log);
        }
        QCOMPARE(digits(target), expected);

        LogCapture capture;
        // This variant has no target to keep. On failure it returns the defaults, all Inherited,
        // and logs the same lines as the call above.
        QCOMPARE(digits(GlobalPermissions::fromByteArrayOrDefault(blob)), decoded ? expected : QStringLiteral("2222222"));
        QCOMPARE(capture.lines(), log);
    }

    void presets()
    {
        QCOMPARE(digits(GlobalPermissions()), QStringLiteral("2222222"));
        QCOMPARE(digits(GlobalPermissions::allDenied()), QStringLiteral("0000000"));
        QCOMPARE(digits(GlobalPermissions::allGranted()), QStringLiteral("1111111"));
        // Compares addresses, not values: the preset has to be one shared object returned by
        // reference.
        QCOMPARE(&GlobalPermissions::allGranted(), &GlobalPermissions::allGranted());
    }

    void equality_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same") << "0122101" << "0122101" << true;
        QTest::newRow("first differs") << "0122101" << "1122101" << false;
        QTest::newRow("last differs") << "0122101" << "0122102" << false;
    }

    void equality()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(globalFromDigits(a) == globalFromDigits(b), equal);
        // The operator != is checked in its own right, so the two operators cannot drift apart.
        QCOMPARE(globalFromDigits(a) != globalFromDigits(b), !equal);
    }

    void debugText()
    {
        QCOMPARE(GlobalPermissions::allGranted().toString(),
                 QStringLiteral("GlobalPermissions[m_canCreatePrivateRoom.name()=Granted, "
                                "m_canCreatePublicRoom.name()=Granted, "
                                "m_canSeeOtherUsersPropertiesPersonalDetails.name()=Granted, "
                                "m_canChangePassword.name()=Granted, m_uiCanSeeTaskBoard.name()=Granted, "
                                "m_uiCanSeeMeetingBoard.name()=Granted, m_canRenewWebApiAccessToken.name()=Granted]"));
        // The digits 0, 1, 2 at the front give the first three fields different names, so a field
        // printed under another's label is noticed. The text above, all Granted, could not show
        // that.
        const QString mixed = globalFromDigits("0122222").toString();
        QVERIFY2(mixed.startsWith(QStringLiteral("GlobalPermissions[m_canCreatePrivateRoom.name()=Denied, "
                                                 "m_canCreatePublicRoom.name()=Granted, "
                                                 "m_canSeeOtherUsersPropertiesPersonalDetails.name()=Inherited, ")),
                 qPrintable(mixed));
    }
};

QTEST_GUILESS_MAIN(GlobalPermissionsTest)
#include "GlobalPermissionsTest.moc"
