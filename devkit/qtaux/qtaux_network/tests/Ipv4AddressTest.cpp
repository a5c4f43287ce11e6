/*
 * Checks the conversion between dotted IPv4 text and a 32-bit number. Valid rows run through both
 * directions, invalid ones only through the parser, which must answer false together with address
 * 0.
 */
#include "Ipv4Address.h"

#include <QTest>

class Ipv4AddressTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("address");
        // The first part is the highest byte: 192 is 0xc0 and 168 is 0xa8, which with 0 and 1
        // gives 0xc0a80001.
        QTest::newRow("private") << "192.168.0.1" << quint32(0xc0a80001);
        // A valid address may be 0 as well, so only the flag tells it from a failure.
        QTest::newRow("zero") << "0.0.0.0" << quint32(0);
        QTest::newRow("broadcast") << "255.255.255.255" << quint32(0xffffffff);
        QTest::newRow("loopback") << "127.0.0.1" << quint32(0x7f000001);
        QTest::newRow("byte order") << "1.2.3.4" << quint32(0x01020304);
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(quint32, address);
        QCOMPARE(ipv4AddressToString(address), text);
        QCOMPARE(ipv4AddressFromString(text), std::make_pair(true, address));
    }

    void invalid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("three parts") << "10.0.1";
        QTest::newRow("five parts") << "10.0.0.1.5";
        QTest::newRow("empty part") << "10..0.1";
        QTest::newRow("trailing dot") << "10.0.0.";
        QTest::newRow("part above 255") << "10.0.256.1";
        QTest::newRow("negative part") << "10.0.-1.1";
        QTest::newRow("not a number") << "10.0.x.1";
        QTest::newRow("empty") << "";
        QTest::newRow("IPv6") << "::1";
    }

    void invalid()
    {
        QFETCH(QString, text);
        QCOMPARE(ipv4AddressFromString(text), std::make_pair(false, quint32(0)));
    }
};

QTEST_GUILESS_MAIN(Ipv4AddressTest)
#include "Ipv4AddressTest.moc"
