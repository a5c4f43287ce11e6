/*
 * Checks the byte layout of session infos, lists of them and server health figures, in both
 * directions. Expected bytes are mostly spelled out in hex, so a layout change shows up even when
 * writer and reader still agree with each other. Qt Test runs each _data slot first to fill a
 * table, then calls the slot of the matching name once per row. The reading slots start from a
 * target filled with marker values and compare the returned flag, the captured log and the
 * target's text, which shows whether a failed read left the target alone.
 */
#include "HexBytes.h"
#include "ItemBytes.h"
#include "LogCapture.h"
#include "ServerHealthSerializer.h"
#include "UserSessionInfoSerializer.h"

#include <QStringList>
#include <QTest>

using client_server_protocol::ServerHealthSerializer;
using client_server_protocol_impl::UserSessionInfoSerializer;

namespace {

namespace ib = item_bytes;

// Turns a list into one text so that a single QCOMPARE covers length, order and contents. An empty
// list gives an empty string, which the "empty bytes" row for lists relies on.
QString describe(const UserSessionInfoList &infos)
{
    QStringList parts;
    for (const UserSessionInfo &info : infos)
        parts.append(info.toString());
    return parts.join(QStringLiteral("; "));
}

// Has to stay equal to the 16 bytes inside androidRecord, which repeats them instead of using this
// constant.
const QByteArray sessionHash = hex("00112233445566778899aabbccddeeff");

// 10.0.0.7 as a number whose most significant byte is the first part.
const quint32 address10007 = 0x0A000007;

UserSessionInfo androidSession()
{
    return UserSessionInfo(sessionHash, 1700000000000, address10007, ClientType::Android);
}

// Each item is a type byte followed by its value, with numbers stored least significant byte
// first: 1700000000000 is 0x018BCFE56800 and becomes 00 68 E5 CF 8B 01 00 00. Type 18 is a blob
// with a four-byte length, here 0x10 = 16. The type bytes sit at offsets 0, 21, 30 and 35 and the
// client type value at 36; rows below patch offsets 30 and 36, so a layout change must move those
// too.
const QByteArray androidRecord = hex("18 10000000 00112233445566778899aabbccddeeff"
                                     "08 0068E5CF8B010000"
                                     "07 0700000A"
                                     "02 04");

CorvanServerHealth health()
{
    return CorvanServerHealth(1, 2, 3, 4, 5, 6, 7, 8, 12.5, -0.25, 100.0, 9, 10, 11, 12);
}

// Eight Int64 and three doubles take 9 bytes each and four Int32 take 5 each, 119 bytes in all.
// The first double therefore starts at offset 8 * 9 = 72.
QByteArray healthRecord()
{
    QByteArray bytes;
    for (qint64 figure = 1; figure <= 8; ++figure)
        bytes += ib::int64(figure);
    // Doubles are their IEEE 754 bits, low byte first: 12.5 is 0x4029000000000000, hence the
    // trailing 29 40.
    return bytes + hex("0B 0000000000002940  0B 000000000000D0BF  0B 0000000000005940") + ib::int32(9)
           + ib::int32(10) + ib::int32(11) + ib::int32(12);
}

// Marker for the read target. No row reads a -1, so this text after a read means that nothing was
// stored, which a zero-filled target could not tell apart from zero figures.
const CorvanServerHealth healthBefore(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);

} // namespace

class SessionAndHealthSerializersTest : public QObject
{
    Q_OBJECT

private slots:
    void writesSessionInfos_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Android at 10.0.0.7: address bytes reversed")
            << UserSessionInfoSerializer::toByteArray(androidSession()) << androidRecord;
        QTest::newRow("null info") << UserSessionInfoSerializer::toByteArray(UserSessionInfo()) << QByteArray();
        // On its own a null info writes no bytes, but in a list it keeps a place as a zero-length
        // blob, so the number and order of entries survive.
        QTest::newRow("list: a null info is an empty blob")
            << UserSessionInfoSerializer::toByteArray(UserSessionInfoList{androidSession(), UserSessionInfo()})
            << ib::byteArray(androidRecord) + hex("18 00000000");
        QTest::newRow("empty list") << UserSessionInfoSerializer::toByteArray(UserSessionInfoList()) << QByteArray();
    }

    void writesSessionInfos()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        QCOMPARE(written.toHex(' '), expected.toHex(' '));
    }

    void readsSessionInfo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        // Must match the starting value built in readsSessionInfo(), since failed rows expect that
        // value back.
        const QString unchanged = UserSessionInfo("x", 1, 2, ClientType::Web).toString();
        QTest::newRow("Android") << androidRecord << true << androidSession().toString() << QStringList();
        QTest::newRow("empty bytes are the null info") << QByteArray() << true << UserSessionInfo().toString()
                                                      << QStringList();
        QTest::newRow("fifth item ignored") << androidRecord + ib::int8(1) << true << androidSession().toString()
                                            << QStringList();
        QByteArray addressAsInt32 = androidRecord;
        // Offset 30 is the type byte of the address. Changing 07 to 06 keeps the four-byte value,
        // so the later items stay aligned and only the type is wrong.
        addressAsInt32[30] = 0x06;
        QTest::newRow("address as Int32") << addressAsInt32 << false << unchanged
                                          << QStringList{"critical \"Cannot read quint32 by index 2\""};
        QByteArray clientType9 = androidRecord;
        // Offset 36 is the value of the last item. An unknown number is logged but does not fail
        // the read.
        clientType9[36] = 9;
        QTest::newRow("unknown client type falls back to Unknown")
            << clientType9 << true
            << UserSessionInfo(sessionHash, 1700000000000, address10007, ClientType::Unknown).toString()
            << QStringList{"critical Unexpected intValue: 9"};
        // The two bytes cut off are the type and value of the client type, leaving three items;
        // the index in the log counts from 0.
        QTest::newRow("client type missing") << androidRecord.chopped(2) << false << unchanged
                                             << QStringList{"critical \"Cannot read qint8 by index 3\""};
        // Type 07 needs four value bytes and only one follows, so the bytes cannot even be split
        // into items.
        QTest::newRow("not a list") << hex("07 01") << false << unchanged
                                    << QStringList{"critical \"Cannot create ArgList from QByteArray\""};
    }

    void readsSessionInfo()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        UserSessionInfo info("x", 1, 2, ClientType::Web);
        // Has to exist before the read, or the messages of the read would not be in
        // capture.lines().
        LogCapture capture;
        QCOMPARE(UserSessionInfoSerializer::fromByteArray(bytes, &info), ok);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(info.toString(), expected);
    }

    void readsSessionInfoList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        const QString unchanged = describe({UserSessionInfo("x", 1, 2, ClientType::Web)});
        QTest::newRow("order kept, empty blob a null info")
            << hex("18 00000000") + ib::byteArray(androidRecord) << true
            << describe({UserSessionInfo(), androidSession()}) << QStringList();
        // A successful read replaces the target: the marker entry is gone and the list is empty.
        QTest::newRow("empty bytes") << QByteArray() << true << QString() << QStringList();
        // The first entry is valid, yet the target stays unchanged: a list is taken over whole or
        // not at all.
        QTest::newRow("an item that is not a blob") << ib::byteArray(androidRecord) + ib::int8(1) << false
                                                    << unchanged
                                                    << QStringList{"critical \"Cannot read QByteArray by index 1\""};
        QTest::newRow("a bad info fails the list")
            << ib::byteArray(androidRecord) + ib::byteArray(androidRecord.chopped(2)) << false << unchanged
            << QStringList{"critical \"Cannot read qint8 by index 3\""};
    }

    void readsSessionInfoList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        UserSessionInfoList infos{UserSessionInfo("x", 1, 2, ClientType::Web)};
        LogCapture capture;
        QCOMPARE(UserSessionInfoSerializer::fromByteArray(bytes, &infos), ok);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(describe(infos), expected);
    }

    void writesHealth_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("figures in order") << ServerHealthSerializer::toByteArray(health()) << healthRecord();
        // A null value has no form of its own on the wire. It gives eight Int64, three doubles and
        // four Int32, all zero.
        QByteArray zeros;
        for (int i = 0; i < 8; ++i)
            zeros += hex("08 0000000000000000");
        for (int i = 0; i < 3; ++i)
            zeros += hex("0B 0000000000000000");
        for (int i = 0; i < 4; ++i)
            zeros += hex("06 00000000");
        QTest::newRow("null value: 15 zero figures") << ServerHealthSerializer::toByteArray(CorvanServerHealth())
                                                     << zeros;
    }

    void writesHealth()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, expected);
        QCOMPARE(written.toHex(' '), expected.toHex(' '));
    }

    void readsHealth_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("15 figures") << healthRecord() << true << health().toString() << QStringList();
        QTest::newRow("16 items: the last ignored") << healthRecord() + ib::int32(13) << true << health().toString()
                                                   << QStringList();
        // Null does not survive a round trip: the bytes written for it read back as a value built
        // from fifteen zeros.
        QTest::newRow("zero figures read as a value that is not null")
            << ServerHealthSerializer::toByteArray(CorvanServerHealth()) << true
            << CorvanServerHealth(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0).toString() << QStringList();
        // Five bytes are exactly one Int32 item, so what remains is a well-formed list that is
        // refused for having 14 items.
        QTest::newRow("14 items") << healthRecord().chopped(5) << false << healthBefore.toString()
                                  << QStringList{"critical Wrong args: \"ArgList[Int64:1, Int64:2, Int64:3, Int64:4, "
                                                 "Int64:5, Int64:6, Int64:7, Int64:8, Double:12.5, Double:-0.25, "
                                                 "Double:100, Int32:9, Int32:10, Int32:11]\""};
        QByteArray item9AsInt64 = healthRecord();
        // Offset 72 is the type byte of the first double. Both types hold eight bytes, so the list
        // still splits correctly and the bits of 12.5, 0x4029000000000000, are logged as the
        // integer 4623226492472524800.
        item9AsInt64[72] = 0x08;
        QTest::newRow("item 9 as Int64") << item9AsInt64 << false << healthBefore.toString()
                                         << QStringList{"critical Wrong args: \"ArgList[Int64:1, Int64:2, Int64:3, "
                                                        "Int64:4, Int64:5, Int64:6, Int64:7, Int64:8, "
                                                        "Int64:4623226492472524800, Double:-0.25, Double:100, "
                                                        "Int32:9, Int32:10, Int32:11, Int32:12]\""};
        // Unlike a session info, where empty bytes are a valid null, health needs its fifteen
        // items.
        QTest::newRow("empty bytes are refused") << QByteArray() << false << healthBefore.toString()
                                                 << QStringList{"critical Wrong args: \"ArgList[]\""};
        QTest::newRow("not a list") << hex("0B 00") << false << healthBefore.toString()
                                    << QStringList{"critical Cannot create args"};
    }

    void readsHealth()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        QFETCH(QStringList, log);
        CorvanServerHealth read = healthBefore;
        LogCapture capture;
        // QCOMPARE leaves the slot on the first mismatch, so a wrong result is reported before any
        // difference in log or value.
        QCOMPARE(ServerHealthSerializer::fromByteArray(bytes, &read), ok);
        QCOMPARE(capture.lines(), log);
        QCOMPARE(read.toString(), expected);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included after it. The
// guiless main runs the slots without a GUI application.
QTEST_GUILESS_MAIN(SessionAndHealthSerializersTest)
#include "SessionAndHealthSerializersTest.moc"
