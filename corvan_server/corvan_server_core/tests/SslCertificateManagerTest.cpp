#include "SslCertificateManager.h"

#include "LogCapture.h"
#include "ServerPropertyEngine.h"
#include "ServerTestEngine.h"
#include "TestCertificate.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList linesMatching(const LogCapture &capture, const QString &pattern)
{
    return capture.lines().filter(QRegularExpression(pattern));
}

} // namespace

// The choice of the server certificate, on a real engine. Generating the
// self-signed RSA key takes a while, so the cases share engines.
class SslCertificateManagerTest : public QObject
{
    Q_OBJECT

    SslCertificate m_adminCertificate;
    std::unique_ptr<ServerTestEngine> m_engine;
    SslCertificate m_selfSigned;

    ServerSslOptions adminOptions(const QByteArray &keyPem, const QString &password, bool isUsed = true,
                                  const QByteArray &certificatePem = QByteArray()) const
    {
        return ServerSslOptions(
            isUsed,
            QString::fromUtf8(certificatePem.isEmpty() ? m_adminCertificate.certificate().toPem() : certificatePem),
            QString::fromUtf8(keyPem), password);
    }

private slots:
    void initTestCase()
    {
        m_adminCertificate = makeTestCertificate(QStringLiteral("admin.example"));
        QVERIFY(!m_adminCertificate.isNull());
        m_engine = std::make_unique<ServerTestEngine>();
    }

    // A first start makes and stores a certificate; later starts read the
    // same one back.
    void selfSignedCertificateSurvivesRestarts()
    {
        {
            LogCapture capture;
            SslCertificateManager manager({}, m_engine->get(), nullptr);
            m_selfSigned = manager.sslCertificate();
            QVERIFY(!m_selfSigned.isNull());
            QCOMPARE(linesMatching(capture, "self-signed").size(), 2);
            QVERIFY(capture.lines().contains("debug A new self-signed SSL certificate created successfully."));
        }
        const SelfSignedSslCertificateOptions stored =
            m_engine->get()->serverPropertyEngine()->selfSignedSslCertificateOptions();
        QCOMPARE(stored.caCertificateInPem(), m_selfSigned.certificate().toPem());

        m_engine->close();
        m_engine->open();
        LogCapture capture;
        SslCertificateManager manager({}, m_engine->get(), nullptr);
        QCOMPARE(manager.sslCertificate(), m_selfSigned);
        QVERIFY(capture.lines().contains(
            "info The saved self-signed SSL certificate successfully read from local storage."));
        QCOMPARE(linesMatching(capture, "^critical").size(), 0);
    }

    void administratorsOptionsChooseTheCertificate_data()
    {
        QTest::addColumn<bool>("isUsed");
        // 0 plain, 1 encrypted with "secret", 2 garbage, 3 an Ed25519 pair
        // of its own, as an older version took and stored
        QTest::addColumn<int>("keyForm");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("isAdminCertificate");
        QTest::addColumn<QString>("logLine");

        QTest::newRow("own certificate") << true << 0 << QString() << true
                                         << "info SSL certificate loaded successfully from ServerSslOptions";
        QTest::newRow("encrypted key with its pass phrase")
            << true << 1 << "secret" << true << "info SSL certificate loaded successfully from ServerSslOptions";
        QTest::newRow("encrypted key, wrong pass phrase")
            << true << 1 << "wrong" << false << "critical Cannot create SSL certificate from ServerSslOptions";
        QTest::newRow("key that is no PEM")
            << true << 2 << QString() << false << "critical Cannot create SSL certificate from ServerSslOptions";
        QTest::newRow("own certificate not asked for") << false << 0 << QString() << false << QString();
        QTest::newRow("pair that no handshake takes")
            << true << 3 << QString() << false << "critical Cannot create SSL certificate from ServerSslOptions";
    }
    void administratorsOptionsChooseTheCertificate()
    {
        QFETCH(bool, isUsed);
        QFETCH(int, keyForm);
        QFETCH(QString, password);
        QFETCH(bool, isAdminCertificate);
        QFETCH(QString, logLine);
        QVERIFY(!m_selfSigned.isNull());

        const QSslKey &key = m_adminCertificate.privateKey();
        const std::pair<QByteArray, QByteArray> ownPair =
            keyForm == 3 ? makeTestPemPair({QStringLiteral("-newkey"), QStringLiteral("ED25519")})
                         : std::pair<QByteArray, QByteArray>();
        QVERIFY(keyForm != 3 || !ownPair.second.isEmpty());
        const QByteArray keyPem = keyForm == 0   ? key.toPem()
                                  : keyForm == 1 ? key.toPem("secret")
                                  : keyForm == 2 ? QByteArray("-----BEGIN PRIVATE KEY-----\nAAAA\n")
                                                 : ownPair.second;
        SslCertificateManager manager({}, m_engine->get(), nullptr);
        QCOMPARE(manager.sslCertificate(), m_selfSigned);
        QSignalSpy changed(&manager, &SslCertificateManager::changed);
        LogCapture capture;
        m_engine->get()->serverPropertyEngine()->setServerSslOptions(
            adminOptions(keyPem, password, isUsed, ownPair.first));
        QCOMPARE(manager.sslCertificate(), isAdminCertificate ? m_adminCertificate : m_selfSigned);
        QCOMPARE(changed.size(), isAdminCertificate ? 1 : 0);
        QCOMPARE(linesMatching(capture, "ServerSslOptions$"), logLine.isEmpty() ? QStringList() : QStringList{logLine});

        // Switched off again: back to the stored self-signed certificate.
        m_engine->get()->serverPropertyEngine()->setServerSslOptions(
            adminOptions(keyPem, password, false, ownPair.first));
        QCOMPARE(manager.sslCertificate(), m_selfSigned);
        QCOMPARE(changed.size(), isAdminCertificate ? 2 : 0);
    }

    // The same options stored again change nothing; other properties are not watched.
    void onlyNewTlsOptionsAreLookedAt()
    {
        ServerPropertyEngine *properties = m_engine->get()->serverPropertyEngine();
        const SelfSignedSslCertificateOptions stored = properties->selfSignedSslCertificateOptions();
        {
            SslCertificateManager manager({}, m_engine->get(), nullptr);
            properties->setServerSslOptions(adminOptions(m_adminCertificate.privateKey().toPem(), {}));
            QCOMPARE(manager.sslCertificate(), m_adminCertificate);
            QSignalSpy changed(&manager, &SslCertificateManager::changed);
            properties->setServerSslOptions(adminOptions(m_adminCertificate.privateKey().toPem(), {}));
            properties->setSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions("x", "y"));
            QCOMPARE(changed.size(), 0);
            QCOMPARE(manager.sslCertificate(), m_adminCertificate);
        }
        properties->setServerSslOptions(ServerSslOptions::defaultOptions());
        properties->setSelfSignedSslCertificateOptions(stored);
    }

    // A stored certificate that does not load is replaced and stored anew.
    void unreadableStoredCertificateIsReplaced()
    {
        ServerPropertyEngine *properties = m_engine->get()->serverPropertyEngine();
        properties->setSelfSignedSslCertificateOptions(SelfSignedSslCertificateOptions("not a certificate", "no key"));
        LogCapture capture;
        SslCertificateManager manager({}, m_engine->get(), nullptr);
        QVERIFY(!manager.sslCertificate().isNull());
        QVERIFY(manager.sslCertificate() != m_selfSigned);
        QCOMPARE(linesMatching(capture, "^critical"),
                 QStringList{"critical Invalid self-signed SSL certificate from local storage. Creating new one."});
        QCOMPARE(properties->selfSignedSslCertificateOptions().caCertificateInPem(),
                 manager.sslCertificate().certificate().toPem());
        m_selfSigned = manager.sslCertificate();
    }

    void commandLineCertificateHoldsForTheRun()
    {
        const SslCertificate fromCommandLine = makeTestCertificate(QStringLiteral("cli.example"));
        QVERIFY(!fromCommandLine.isNull());
        SslCertificateManager manager(fromCommandLine, m_engine->get(), nullptr);
        QSignalSpy changed(&manager, &SslCertificateManager::changed);
        m_engine->get()->serverPropertyEngine()->setServerSslOptions(
            adminOptions(m_adminCertificate.privateKey().toPem(), {}));
        QCOMPARE(manager.sslCertificate(), fromCommandLine);
        QCOMPARE(changed.size(), 0);
        m_engine->get()->serverPropertyEngine()->setServerSslOptions(ServerSslOptions::defaultOptions());
    }
};

QTEST_GUILESS_MAIN(SslCertificateManagerTest)
#include "SslCertificateManagerTest.moc"
