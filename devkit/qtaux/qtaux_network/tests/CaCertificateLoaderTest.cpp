/*
 * Checks how CA certificates are collected from the app's resources and from PEM or DER bundle
 * files, and how they are merged into Qt's default SSL configuration. The expected lists are read
 * straight from the resource files beside the test program, and the bundle files are made once in
 * a temporary folder. The log lines belong to the checked behaviour, so they are collected and
 * compared too. The merge test replaces the default configuration of the whole process and leaves
 * it changed.
 */
#include "CaCertificateLoader.h"

#include "MessageLog.h"
#include "ToolRun.h"

#include <QCoreApplication>
#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An unreadable file gives an empty array, so a resource that was not copied shows up as an empty
// certificate list and fails at the size checks.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The resource files as the build copied them, next to the test program.
QList<QSslCertificate> builtResource(const QString &name)
{
    return QSslCertificate::fromData(readFile(QCoreApplication::applicationDirPath() + "/resources/" + name),
                                     QSsl::Pem);
}

} // namespace

class CaCertificateLoaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QStringList subject{"-subj", "/CN=Corvan Loader Test"};
        const ToolRun run = ToolRun::run(
            "openssl", QStringList{"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                   "-nodes", "-keyout", path("own.key"), "-out", path("own.pem"), "-days", "2"}
                           + subject);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        // The same certificate in a second encoding, so the PEM and the DER row can both be
        // compared with own.pem.
        QCOMPARE(ToolRun::run("openssl", {"x509", "-in", path("own.pem"), "-outform", "DER", "-out", path("own.der")})
                     .exitCode,
                 0);
        // Opening for writing is enough to create the file, which stays at zero bytes.
        QFile empty(path("empty.pem"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        QFile text(path("text.pem"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no certificates here\n");
    }

    void appResources()
    {
        const QList<QSslCertificate> rootStore = builtResource("root_store_certs.pem");
        const QList<QSslCertificate> chainA = builtResource("server_chain_a.pem");
        const QList<QSslCertificate> chainB = builtResource("server_chain_b.pem");
        // The size checks come first: they catch missing resources, and the indexing below needs
        // two entries in each chain.
        QVERIFY(rootStore.size() > 50);
        QCOMPARE(chainA.size(), 2);
        QCOMPARE(chainB.size(), 2);
        // Each chain is a server certificate and the intermediate that issued it.
        QCOMPARE(chainA[0].issuerDisplayName(), chainA[1].subjectDisplayName());
        QCOMPARE(chainB[0].issuerDisplayName(), chainB[1].subjectDisplayName());

        MessageLog log;
        // The comparison depends on order: root store, then chain A, then chain B. The logged
        // count adds 4 for the two chains of two certificates.
        QCOMPARE(CaCertificateLoader::createCaCertificatesFromAppResources(), rootStore + chainA + chainB);
        QCOMPARE(log.texts(QtDebugMsg),
                 QStringList{QString::number(rootStore.size() + 4) + " created from app resources."});
    }

    void loadExtendsTheDefaultConfiguration()
    {
        const QList<QSslCertificate> chainA = builtResource("server_chain_a.pem");
        const QSslCertificate own = QSslCertificate::fromPath(path("own.pem")).value(0);
        QVERIFY(!own.isNull());
        // Start with one certificate that the resources lack and one that they contain, so a
        // single load meets both a new list and a duplicate.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates({own, chainA[1]});
        QSslConfiguration::setDefaultConfiguration(configuration);
        // Called before the log starts, so its own "created" line is not among the collected ones.
        const qsizetype resourceCount = CaCertificateLoader::createCaCertificatesFromAppResources().size();

        MessageLog log;
        CaCertificateLoader::loadExtraCaCertificates();
        // Two certificates were there and resourceCount more came in, one of them chainA[1] again:
        // 2 + resourceCount - 1 = resourceCount + 1.
        const QList<QSslCertificate> loaded = QSslConfiguration::defaultConfiguration().caCertificates();
        // The certificate already present stays once, at its first place.
        QCOMPARE(loaded.size(), resourceCount + 1);
        QCOMPARE(loaded[0], own);
        QCOMPARE(loaded[1], chainA[1]);
        QCOMPARE(loaded.count(chainA[1]), 1);
        QVERIFY(loaded.contains(chainA[0]));
        // A set drops equal entries, so equal sizes mean that no certificate is in the list twice.
        QCOMPARE(QSet<QSslCertificate>(loaded.cbegin(), loaded.cend()).size(), loaded.size());
        const QStringList debug = log.texts(QtDebugMsg);
        QVERIFY2(debug.contains("1 duplicated ca-certificates ignored."), qPrintable(debug.join('\n')));
        QCOMPARE(debug.last(),
                 QString::number(loaded.size()) + " ca-certificates are currently in the default SSL configuration.");
    }

    void bundleFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("message");
        // bundleFile() puts the quoted path in place of %1, and casts the type column back to
        // QtMsgType.
        QTest::newRow("PEM") << "own.pem" << 1 << int(QtDebugMsg) << "1 ca-certificates created from bundle bundle file: %1";
        QTest::newRow("DER") << "own.der" << 1 << int(QtDebugMsg) << "1 ca-certificates created from bundle bundle file: %1";
        QTest::newRow("empty") << "empty.pem" << 0 << int(QtCriticalMsg) << "No ca-certificates created from bundle file: %1";
        QTest::newRow("no certificate") << "text.pem" << 0 << int(QtCriticalMsg)
                                        << "No ca-certificates created from bundle file: %1";
        // A file that cannot be read is only a warning, while one that is read but yields no
        // certificate is critical.
        QTest::newRow("missing") << "missing.pem" << 0 << int(QtWarningMsg) << "Cannot read file: %1";
    }

    void bundleFile()
    {
        QFETCH(QString, file);
        QFETCH(int, count);
        QFETCH(int, type);
        QFETCH(QString, message);
        MessageLog log;
        const QList<QSslCertificate> certificates = CaCertificateLoader::createCaCertificatesFromBundleFile(path(file));
        QCOMPARE(certificates.size(), count);
        // The guard keeps the index off an empty list.
        if (count > 0)
            QCOMPARE(certificates[0], QSslCertificate::fromPath(path("own.pem")).value(0));
        // The whole list for this severity is compared, so a second line of the same type fails
        // the row as well.
        QCOMPARE(log.texts(QtMsgType(type)), QStringList{message.arg('"' + path(file) + '"')});
    }

    void noBundleFilesConfigured() { QVERIFY(CaCertificateLoader::createCaCertificatesFromBundleFiles().isEmpty()); }
};

QTEST_GUILESS_MAIN(CaCertificateLoaderTest)
#include "CaCertificateLoaderTest.moc"
