#include "UdpDatagramWriter.h"

#include <QTest>

#include <net/if.h>

using udp_datagram_processor_impl::UdpDatagramWriter;

class UdpDatagramWriterTest : public QObject
{
    Q_OBJECT

private slots:
    // The scope of a link-local peer becomes the index the system routes
    // by, whether Qt names the interface or only numbers it.
    void scopeIndex_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<quint32>("index");
        QTest::newRow("interface name") << QStringLiteral("fe80::1%lo") << quint32(if_nametoindex("lo"));
        QTest::newRow("interface number") << QStringLiteral("fe80::1%7") << quint32(7);
        QTest::newRow("no scope") << QStringLiteral("fe80::1") << quint32(0);
        QTest::newRow("interface that is gone") << QStringLiteral("fe80::1%nosuchif0") << quint32(0);
    }
    void scopeIndex()
    {
        QFETCH(QString, address);
        QFETCH(quint32, index);
        QCOMPARE(UdpDatagramWriter::scopeIndex(QHostAddress(address)), index);
    }
};

QTEST_GUILESS_MAIN(UdpDatagramWriterTest)
#include "UdpDatagramWriterTest.moc"
