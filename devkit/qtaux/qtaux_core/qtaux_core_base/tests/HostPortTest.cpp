/*
 * Checks how HostPort is parsed from text, judged valid and turned back into text. Each test slot
 * runs once per row of the _data slot of the same name, fetching the columns by name and type.
 * Parsing also runs under a MessageCapture, so a row passes only if the text is accepted or
 * refused without a Qt message.
 */
#include "HostPort.h"
#include "MessageCapture.h"

#include <QTest>

class HostPortTest : public QObject
{
    Q_OBJECT

private slots:
    void fromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("valid");
        QTest::newRow("name") << "example.org:443" << false << "example.org" << 443 << true;
        // Blanks go from both sides of the host and of the port: "  host : 80 " gives "host" and
        // 80.
        QTest::newRow("blanks trimmed") << "  host : 80 " << false << "host" << 80 << true;
        QTest::newRow("bracketed ipv6") << "[::1]:443" << false << "[::1]" << 443 << true;
        // The port starts after the last colon, so the host may hold colons itself: "a:b:8080"
        // gives "a:b" and 8080.
        QTest::newRow("last colon") << "a:b:8080" << false << "a:b" << 8080 << true;
        QTest::newRow("highest port") << "h:65535" << false << "h" << 65535 << true;
        // Null and invalid are separate answers: port 0 is in the range that can be parsed, so the
        // host is kept, yet isValid() is false.
        QTest::newRow("port 0 parsed, not valid") << "h:0" << false << "h" << 0 << false;
        // One above the highest port 65535. A refused text leaves nothing behind: the host "h" is
        // dropped too.
        QTest::newRow("port too large") << "h:65536" << true << "" << 0 << false;
        QTest::newRow("negative port") << "h:-1" << true << "" << 0 << false;
        QTest::newRow("port not a number") << "h:8o" << true << "" << 0 << false;
        QTest::newRow("empty port") << "h:" << true << "" << 0 << false;
        QTest::newRow("empty host") << ":80" << true << "" << 0 << false;
        QTest::newRow("blank host") << "   :80" << true << "" << 0 << false;
        QTest::newRow("no colon") << "host" << true << "" << 0 << false;
        QTest::newRow("empty") << "" << true << "" << 0 << false;
    }

    void fromString()
    {
        QFETCH(QString, text);
        QFETCH(bool, isNull);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, valid);
        MessageCapture capture;
        const HostPort value = HostPort::fromString(text);
        QCOMPARE(value.m_isNull, isNull);
        QCOMPARE(value.m_host, host);
        // The port column is an int, so the member is converted to the same type for the
        // comparison.
        QCOMPARE(int(value.m_port), port);
        QCOMPARE(value.isValid(), valid);
        QCOMPARE(capture.messages(), QStringList());
    }

    void isValid_data()
    {
        QTest::addColumn<HostPort>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("null") << HostPort() << false;
        QTest::newRow("blank host") << HostPort(QStringLiteral(" \t"), 80) << false;
        QTest::newRow("port 0") << HostPort(QStringLiteral("h"), 0) << false;
        QTest::newRow("host and port") << HostPort(QStringLiteral("h"), 1) << true;
        // Blanks around a name do not make the value invalid; a host of nothing but blanks does,
        // as the " \t" row expects.
        QTest::newRow("host kept unchanged") << HostPort(QStringLiteral(" h "), 1) << true;
    }

    void isValid()
    {
        QFETCH(HostPort, value);
        QFETCH(bool, valid);
        QCOMPARE(value.isValid(), valid);
    }

    void texts_data()
    {
        QTest::addColumn<HostPort>("value");
        QTest::addColumn<QString>("hostPort");
        QTest::addColumn<QString>("debug");
        // The null value has an empty host and port 0, hence ":0"; only the debug text tells that
        // it is null.
        QTest::newRow("null") << HostPort() << ":0" << "HostPort[Null]";
        QTest::newRow("name") << HostPort(QStringLiteral("example.org"), 443) << "example.org:443"
                              << "HostPort[m_host=example.org, m_port=443]";
        QTest::newRow("ipv6 unchanged") << HostPort(QStringLiteral("[::1]"), 8080) << "[::1]:8080"
                                        << "HostPort[m_host=[::1], m_port=8080]";
    }

    void texts()
    {
        QFETCH(HostPort, value);
        QFETCH(QString, hostPort);
        QFETCH(QString, debug);
        QCOMPARE(value.toHostPortString(), hostPort);
        QCOMPARE(value.toString(), debug);
    }
};

QTEST_GUILESS_MAIN(HostPortTest)
#include "HostPortTest.moc"
