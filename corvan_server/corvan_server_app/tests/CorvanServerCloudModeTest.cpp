#include "ControlServerStandIn.h"
#include "CorvanServerProgram.h"
#include "TestCertificate.h"

#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "server_control_protocol/NetworkMessage.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <type_traits>

// The shell sees both protocols; each include path names its own classes.
static_assert(!std::is_same_v<client_server_protocol::NetworkMessage, corvan_server_control_protocol::NetworkMessage>);

// The program in cloud mode: it keeps a channel to the control server and
// verifies that server's certificate, while it serves its clients.
class CorvanServerCloudModeTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // The program trusts only the authorities it carries, so a control
    // server with a certificate of its own making is refused and retried.
    void untrustedControlServerIsRefused()
    {
        const SslCertificate certificate = makeTestCertificate(QStringLiteral("127.0.0.1"));
        QVERIFY(!certificate.isNull());
        ControlServerStandIn standIn(certificate);
        CorvanServerProgram server(m_dir.filePath(QStringLiteral("storage")),
                                   {QStringLiteral("--cloud"), QStringLiteral("--control-server"),
                                    QStringLiteral("127.0.0.1:%1").arg(standIn.port())});
        // The stand-in answers the handshake only while the event loop runs.
        const auto printed = [&server](const char *pattern) {
            const QRegularExpression expression(QString::fromLatin1(pattern));
            return QTest::qWaitFor([&] { return server.output().contains(expression); }, CorvanServerProgram::Wait);
        };
        QVERIFY(standIn.waitForHandshakesStarted(1));
        QVERIFY2(printed("Control server certificate refused: \"The certificate is self-signed"),
                 qPrintable(server.output()));
        QVERIFY(printed("Next connection attempt will occur in ~ [1-5]  seconds"));
        QCOMPARE(standIn.clientsAccepted(), 0);

        TlsTestClient client;
        QVERIFY(client.connectTo(server.port()));
        using namespace client_server_protocol;
        const auto handshake = exchangeWithProgram<HandshakeResponse>(
            client, HandshakeRequest(1, 21, HostPort(), {NetworkMessageType::LoginRequest}));
        QVERIFY(handshake);
        QCOMPARE(handshake->error().errorCode(), ResponseErrorCode::NoError);
        QCOMPARE(server.stop(SIGTERM), 0);
    }
};

QTEST_GUILESS_MAIN(CorvanServerCloudModeTest)
#include "CorvanServerCloudModeTest.moc"
