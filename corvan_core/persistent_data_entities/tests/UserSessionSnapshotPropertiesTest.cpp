/*
 * Pins the byte layout and the reading rules of the push options and the session properties, and
 * checks the snapshot that carries them. describe() and fields() flatten an object to text, so one
 * comparison covers several getters and a failure shows the values. Reading is driven by tables: a
 * _data() slot lists blobs with the expected text and the expected log lines, and Qt Test runs the
 * slot of the same name without the suffix once for each row. Unreadable input is expected to give
 * default values, and the log comparison fixes whether that happens silently.
 */
#include "ArgList.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "RecordBlobs.h"
#include "UserSessionSnapshot.h"

#include <QTest>

namespace {

// "on"/"off" and the statuses, e.g. "on 2,3,5,6,7".
QString describe(const UserPushNotificationOptions &o)
{
    // The statuses keep the order in which list() gives them, so the text also shows the sorting.
    // With no statuses the space after the flag remains, as in "off ".
    QStringList statuses;
    for (qint8 status : o.presenceStatusesWithPushEnabled().list())
        statuses.append(QString::number(status));
    return QString::fromLatin1(o.isPushNotificationsEnabled() ? "on " : "off ") + statuses.join(',');
}

// The order here must match SnapshotSampleFields, DefaultFields and the rows of
// propertiesFromByteArray_data(), which are compared item by item.
QStringList fields(const UserSessionSnapshotProperties &p)
{
    return {QString::number(p.clientType().toInt()),
            p.clientDeviceToken(),
            p.voIpDeviceToken(),
            QString::fromLatin1(p.pushNotificationEncryptionKey().toHex()),
            p.isClientSignedByProductionCertificate() ? "production" : "sandbox",
            describe(p.userPushNotificationOptions())};
}

// Writes the flag and then the list straight through ArgList, so a row can hold unsorted or
// repeated statuses that the options class would not write itself.
QByteArray pushBlob(bool enabled, const QList<qint8> &statuses)
{
    ArgList list;
    list.appendBool(enabled);
    list.appendInt8List(statuses);
    return list.bytes();
}

const UserSessionSnapshotProperties Sample(ClientType::iOS, QStringLiteral("device-token"), QStringLiteral("voip-token"),
                                           hex("000102ff"), true, UserPushNotificationOptions(false, {5, 2}));

// What fields() gives for Sample: iOS is number 5, and the statuses passed as {5, 2} read back as
// 2,5.
const QStringList SnapshotSampleFields{"5", "device-token", "voip-token", "000102ff", "production", "off 2,5"};
const QStringList DefaultFields{"0", "", "", "", "sandbox", "on 2,3,5,6,7"};

} // namespace

class UserSessionSnapshotPropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    void pushOptionsLayout()
    {
        // The count takes four bytes, lowest first, and one byte per status follows: 05000000 and
        // then five bytes. The separator in toHex(' ') only makes a mismatch easier to read.
        QCOMPARE(UserPushNotificationOptions().toByteArray().toHex(' '),
                 hex("01 01  0c 05000000 02 03 05 06 07").toHex(' '));
        // An empty list is still written, with a count of zero. That keeps "no statuses" apart
        // from a missing list, which reads as the defaults.
        QCOMPARE(UserPushNotificationOptions(false, {}).toByteArray().toHex(' '), hex("01 00  0c 00000000").toHex(' '));
    }

    // Reading is all or nothing. In the last three rows the flag byte says off, yet the result is
    // "on" with the default statuses, because the list after it could not be read.
    void pushOptionsFromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        QTest::newRow("empty gives the defaults") << QByteArray() << "on 2,3,5,6,7" << none;
        QTest::newRow("defaults round trip") << UserPushNotificationOptions().toByteArray() << "on 2,3,5,6,7" << none;
        QTest::newRow("sorted, repeats dropped") << pushBlob(true, {7, 2, 7}) << "on 2,7" << none;
        QTest::newRow("off, no statuses") << pushBlob(false, {}) << "off " << none;
        // Bytes are kept as given, also numbers that are no presence status.
        QTest::newRow("unchecked values") << pushBlob(true, {4, -1, 100}) << "on -1,4,100" << none;
        // The two extra bytes are a valid flag of true. The result stays off, so items after the
        // second are ignored.
        QTest::newRow("extra item") << pushBlob(false, {3}) + hex("01 01") << "off 3" << none;
        QTest::newRow("only the flag") << hex("01 00") << "on 2,3,5,6,7"
                                       << QStringList{"critical \"Cannot read QList<qint8> by index 1\""};
        QTest::newRow("Int64 list") << hex("01 00  12 01000000 0200000000000000") << "on 2,3,5,6,7"
                                    << QStringList{"critical \"Cannot read QList<qint8> by index 1\""};
        // The count reads as 2147483647 with a single byte behind it. The blob fails as a whole
        // here, hence another message than for a missing list.
        QTest::newRow("count beyond the end") << hex("01 00  0c ffffff7f 02") << "on 2,3,5,6,7"
                                              << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
    }

    void pushOptionsFromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        // Has to exist before fromByteArray() runs, since the lines logged by that call are
        // compared below.
        LogCapture capture;
        QCOMPARE(describe(UserPushNotificationOptions::fromByteArray(blob)), expected);
        QCOMPARE(capture.lines(), log);
    }

    void pushOptionsDebugText()
    {
        QCOMPARE(UserPushNotificationOptions().toString(),
                 QStringLiteral("UserPushNotificationOptions[m_isPushNotificationsEnabled=true, "
                                "m_presenceStatusesWithPushEnabled={2,3,5,6,7}]"));
        QCOMPARE(UserPushNotificationOptions(false, {-1}).toString(),
                 QStringLiteral("UserPushNotificationOptions[m_isPushNotificationsEnabled=false, "
                                "m_presenceStatusesWithPushEnabled={-1}]"));
    }

    void propertiesLayout()
    {
        // All six keys, ascending, also for the defaults.
        const QByteArray expected = int8Entry(1, 5) + stringEntry(2, QStringLiteral("device-token"))
                                    + stringEntry(3, QStringLiteral("voip-token")) + byteArrayEntry(4, hex("000102ff"))
                                    + boolEntry(5, true) + byteArrayEntry(6, pushBlob(false, {2, 5}));
        // Sample was given {5, 2} and the expected bytes hold {2, 5}: the sorted order reaches the
        // stored form.
        QCOMPARE(Sample.toByteArray().toHex(' '), expected.toHex(' '));
        const QByteArray defaults = int8Entry(1, 0) + stringEntry(2, QString()) + stringEntry(3, QString())
                                    + byteArrayEntry(4, QByteArray()) + boolEntry(5, false)
                                    + byteArrayEntry(6, UserPushNotificationOptions().toByteArray());
        QCOMPARE(UserSessionSnapshotProperties().toByteArray().toHex(' '), defaults.toHex(' '));
    }

    void propertiesFromByteArray_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        const QStringList noClientType{"critical Unexpected intValue: -1"};
        // Valid entries for the keys 2 to 6, to show that they survive a client type that can't be
        // read. The key "k" appears as its byte 6b in the expected fields.
        const QByteArray rest = stringEntry(2, "d") + stringEntry(3, "v") + byteArrayEntry(4, "k") + boolEntry(5, true)
                                + byteArrayEntry(6, pushBlob(true, {3}));
        QTest::newRow("round trip") << Sample.toByteArray() << SnapshotSampleFields << none;
        QTest::newRow("defaults round trip") << UserSessionSnapshotProperties().toByteArray() << DefaultFields << none;
        // A missing client type is logged once and becomes Unknown.
        QTest::newRow("empty") << QByteArray() << DefaultFields << noClientType;
        QTest::newRow("no key 1") << rest << QStringList{"0", "d", "v", "6b", "production", "on 3"} << noClientType;
        // The text "4" is not converted. A value of another type counts as missing, so the log
        // shows -1 and not 4.
        QTest::newRow("key 1 as String") << stringEntry(1, "4") + rest
                                         << QStringList{"0", "d", "v", "6b", "production", "on 3"} << noClientType;
        // A number that is present but unknown is logged as it stands, 9, while the field still
        // becomes 0.
        QTest::newRow("unknown client type") << int8Entry(1, 9) << DefaultFields
                                             << QStringList{"critical Unexpected intValue: 9"};
        QTest::newRow("no key 6: default push options")
            << int8Entry(1, 4) + boolEntry(5, false) << QStringList{"4", "", "", "", "sandbox", "on 2,3,5,6,7"} << none;
        QTest::newRow("unreadable push options")
            << int8Entry(1, 4) + byteArrayEntry(6, hex("01 01")) << QStringList{"4", "", "", "", "sandbox", "on 2,3,5,6,7"}
            << QStringList{"critical \"Cannot read QList<qint8> by index 1\""};
        QTest::newRow("unknown keys and a later duplicate")
            << int8Entry(1, 6) + stringEntry(9, "x") + stringEntry(2, "a") + stringEntry(2, "b")
            << QStringList{"6", "b", "", "", "sandbox", "on 2,3,5,6,7"} << none;
        // Bytes that are no map give the defaults without any log line.
        QTest::newRow("garbage") << hex("ff 01") << DefaultFields << none;
        // The cut falls into the entry of key 6, the last one written. The intact entries before
        // it are not used either.
        QTest::newRow("truncated") << Sample.toByteArray().chopped(1) << DefaultFields << none;
    }

    void propertiesFromByteArray()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(fields(UserSessionSnapshotProperties::fromByteArray(blob)), expected);
        QCOMPARE(capture.lines(), log);
    }

    void snapshot()
    {
        // A null snapshot can still be asked for its values: it gives user id 0 and default
        // properties.
        const UserSessionSnapshot null;
        QVERIFY(null.isNull());
        QCOMPARE(null.userId(), 0);
        QCOMPARE(fields(null.properties()), DefaultFields);
        // The time does not fit into 32 bits, so a narrower type anywhere on its way would change
        // the value compared below.
        const UserSessionSnapshot snapshot(QByteArray(32, '\x11'), 42, Sample, 1700000000000);
        QVERIFY(!snapshot.isNull());
        QCOMPARE(snapshot.userSessionId(), QByteArray(32, '\x11'));
        QCOMPARE(snapshot.userId(), 42);
        QCOMPARE(fields(snapshot.properties()), SnapshotSampleFields);
        QCOMPARE(snapshot.lastAccessedByClientUtcMillis(), 1700000000000);
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include comes after the class
// because moc's code for a Q_OBJECT class in a .cpp file needs its full definition.
QTEST_GUILESS_MAIN(UserSessionSnapshotPropertiesTest)
#include "UserSessionSnapshotPropertiesTest.moc"
