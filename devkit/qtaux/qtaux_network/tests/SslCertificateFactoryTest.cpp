/*
 * Checks how a certificate and its private key are built from PEM data, from files and by
 * self-signing, and how two such pairs compare. The keys and certificates named in the data rows
 * are made once by initTestCase, which runs before the other tests. A failed call must give a null
 * result and fill the error list; loading from PEM data must log nothing, while loading from files
 * also logs its error. The error lists start with an old entry to prove that a call clears them.
 */
#include "SslCertificateFactory.h"

#include "OpenSslCertificateAndKey.h"

#include "MessageLog.h"
#include "ToolRun.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Certificates and keys are made with the openssl tool in a temporary folder.
class SslCertificateFactoryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // A file that cannot be opened gives an empty array. The "no key" row relies on this: its file
    // name "missing" reaches the factory as empty key data.
    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Prints the arguments and the tool's error output on failure, because the QVERIFY around the
    // call would only show that it returned false.
    static bool openssl(const QStringList &arguments)
    {
        const ToolRun run = ToolRun::run("openssl", arguments);
        if (run.exitCode != 0)
            qWarning() << "openssl" << arguments << "failed:" << run.err;
        return run.exitCode == 0;
    }

    // Self-signs with a key file that must already exist, so the certificate and that key belong
    // together.
    bool makeCertificate(const QString &keyName, const QString &certificateName, const QString &commonName)
    {
        return openssl({"req", "-x509", "-key", path(keyName), "-out", path(certificateName), "-days", "2", "-subj",
                        "/CN=" + commonName});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The order of the steps matters: keys come first, then the certificates made from them,
        // then the files derived from both.
        QVERIFY(openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-out",
                         path("ec.key")}));
        QVERIFY(openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
                         path("rsa.key")}));
        QVERIFY(makeCertificate("ec.key", "ec.crt", "ec.corvan.invalid"));
        QVERIFY(makeCertificate("rsa.key", "rsa.crt", "rsa.corvan.invalid"));
        // This form holds the whole key in an encrypted PKCS#8 container. The next command writes
        // the older PEM form, where the encryption is described in header lines, so both ways of
        // decrypting are covered.
        QVERIFY(openssl({"pkey", "-in", path("rsa.key"), "-aes256", "-passout", "pass:s3cret", "-out",
                         path("rsa-pkcs8-encrypted.key")}));
        QVERIFY(openssl({"rsa", "-in", path("rsa.key"), "-traditional", "-aes128", "-passout", "pass:s3cret", "-out",
                         path("rsa-traditional-encrypted.key")}));
        QVERIFY(openssl({"ec", "-in", path("ec.key"), "-aes256", "-passout", "pass:other", "-out",
                         path("ec-encrypted.key")}));
        // The RSA certificate goes first and the EC one second. The chain row loads this file with
        // the RSA key, so taking any certificate but the first would not match.
        QFile chain(path("chain.crt"));
        QVERIFY(chain.open(QIODevice::WriteOnly));
        chain.write(read("rsa.crt") + read("ec.crt"));

        // Pairs that load, and that no handshake of the server takes.
        QVERIFY(openssl({"genpkey", "-algorithm", "ED25519", "-out", path("ed25519.key")}));
        QVERIFY(openssl({"genpkey", "-algorithm", "RSA-PSS", "-pkeyopt", "rsa_keygen_bits:2048", "-out",
                         path("rsa-pss.key")}));
        QVERIFY(openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:secp256k1", "-out",
                         path("secp256k1.key")}));
        // DSA keys are generated from a parameter file, which therefore has to be made first.
        QVERIFY(openssl({"dsaparam", "-out", path("dsa.param"), "2048"}));
        QVERIFY(openssl({"genpkey", "-paramfile", path("dsa.param"), "-out", path("dsa.key")}));
        QVERIFY(openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out",
                         path("rsa1024.key")}));
        // Each name stands for a key file, a certificate file and a host name, as in dsa.key,
        // dsa.crt and dsa.corvan.invalid.
        for (const QString name : {"ed25519", "rsa-pss", "secp256k1", "dsa", "rsa1024"})
            QVERIFY(makeCertificate(name + ".key", name + ".crt", name + ".corvan.invalid"));
        // The RSA key's certificate, issued by the EC one with SHA-1.
        QVERIFY(openssl({"req", "-new", "-key", path("rsa.key"), "-out", path("rsa.csr"), "-subj",
                         "/CN=rsa.corvan.invalid"}));
        // The request carries the public key of rsa.key, so the result matches that key and the
        // signature is the only reason left to refuse it.
        QVERIFY(openssl({"x509", "-req", "-in", path("rsa.csr"), "-CA", path("ec.crt"), "-CAkey", path("ec.key"),
                         "-set_serial", "7", "-days", "2", "-sha1", "-out", path("rsa-sha1.crt")}));
    }

    void fromPem_data()
    {
        QTest::addColumn<QString>("certificateFile");
        QTest::addColumn<QString>("keyFile");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QString>("expectedCertificate"); // empty: the result is null
        QTest::addColumn<QString>("expectedPlainKey");

        QTest::newRow("EC key") << "ec.crt" << "ec.key" << QByteArray() << "ec.crt" << "ec.key";
        // A password given for a key that is not encrypted must do no harm.
        QTest::newRow("RSA key, password ignored") << "rsa.crt" << "rsa.key" << QByteArray("unused") << "rsa.crt"
                                                   << "rsa.key";
        QTest::newRow("encrypted PKCS#8 key") << "rsa.crt" << "rsa-pkcs8-encrypted.key" << QByteArray("s3cret")
                                              << "rsa.crt" << "rsa.key";
        QTest::newRow("encrypted traditional key") << "rsa.crt" << "rsa-traditional-encrypted.key"
                                                   << QByteArray("s3cret") << "rsa.crt" << "rsa.key";
        QTest::newRow("encrypted EC key") << "ec.crt" << "ec-encrypted.key" << QByteArray("other") << "ec.crt"
                                          << "ec.key";
        QTest::newRow("chain: first certificate") << "chain.crt" << "rsa.key" << QByteArray() << "rsa.crt"
                                                  << "rsa.key";
        // The password is one character short of "s3cret", so it is a plausible but wrong one,
        // unlike the empty password in the next row.
        QTest::newRow("wrong password") << "rsa.crt" << "rsa-pkcs8-encrypted.key" << QByteArray("s3cre") << ""
                                        << "";
        QTest::newRow("encrypted key, no password") << "rsa.crt" << "rsa-traditional-encrypted.key" << QByteArray()
                                                    << "" << "";
        // Here and in the next row the PEM data is valid but of the wrong kind: a key where a
        // certificate belongs, and the other way round.
        QTest::newRow("key as certificate") << "rsa.key" << "rsa.key" << QByteArray() << "" << "";
        QTest::newRow("certificate as key") << "rsa.crt" << "rsa.crt" << QByteArray() << "" << "";
        QTest::newRow("no key") << "rsa.crt" << "missing" << QByteArray() << "" << "";
        // Both files load on their own, so this row fails only if the key is compared with the
        // certificate.
        QTest::newRow("key of another certificate") << "rsa.crt" << "ec.key" << QByteArray() << "" << "";
        // From this row on key and certificate do match, and the pair is refused for its key type,
        // curve, key size or signature.
        QTest::newRow("Ed25519 key") << "ed25519.crt" << "ed25519.key" << QByteArray() << "" << "";
        QTest::newRow("RSA-PSS key") << "rsa-pss.crt" << "rsa-pss.key" << QByteArray() << "" << "";
        QTest::newRow("EC key on secp256k1") << "secp256k1.crt" << "secp256k1.key" << QByteArray() << "" << "";
        QTest::newRow("DSA key") << "dsa.crt" << "dsa.key" << QByteArray() << "" << "";
        QTest::newRow("RSA key of 1024 bits") << "rsa1024.crt" << "rsa1024.key" << QByteArray() << "" << "";
        QTest::newRow("certificate signed with SHA-1") << "rsa-sha1.crt" << "rsa.key" << QByteArray() << "" << "";
    }

    void fromPem()
    {
        QFETCH(QString, certificateFile);
        QFETCH(QString, keyFile);
        QFETCH(QByteArray, password);
        QFETCH(QString, expectedCertificate);
        QFETCH(QString, expectedPlainKey);

        // The old entry must be gone after the call, whether it succeeds or fails.
        QList<QString> errors{"left over from an earlier call"};
        MessageLog log;
        const SslCertificate result =
            SslCertificateFactory::createFromPem(read(certificateFile), read(keyFile), password, &errors);
        // Errors from PEM data are reported through the list alone, on success and on failure.
        QVERIFY(log.entries().isEmpty());
        if (expectedCertificate.isEmpty()) {
            QVERIFY(result.isNull());
            QVERIFY(!errors.isEmpty());
            QVERIFY(!errors.contains("left over from an earlier call"));
            // An empty QString equals a null one, so this rejects any error entry without text.
            QVERIFY(!errors.contains(QString()));
            return;
        }
        QVERIFY2(!result.isNull(), qPrintable(errors.join('\n')));
        QVERIFY(errors.isEmpty());
        QCOMPARE(result.certificate(), QSslCertificate(read(expectedCertificate), QSsl::Pem));
        // The key comes out unencrypted, whatever protected the input.
        QVERIFY(!result.privateKey().isNull());
        // QSslKey needs the algorithm to parse a key. It is taken from the result, so a result
        // with the wrong algorithm makes plainKey null and fails the next check.
        const QSslKey plainKey(read(expectedPlainKey), result.privateKey().algorithm(), QSsl::Pem);
        QVERIFY(!plainKey.isNull());
        QCOMPARE(result.privateKey(), plainKey);
        // Both encrypted PEM forms contain this word, PKCS#8 in its first line and the traditional
        // form in its header.
        QVERIFY(!result.privateKey().toPem().contains("ENCRYPTED"));
        // Without an error list nothing changes.
        QVERIFY(!SslCertificateFactory::createFromPem(read(certificateFile), read(keyFile), password).isNull());
    }

    void fromFile_data()
    {
        QTest::addColumn<QString>("certificateFile");
        QTest::addColumn<QString>("keyFile");
        QTest::addColumn<QString>("message"); // empty: success

        QTest::newRow("both present") << "rsa.crt" << "rsa-pkcs8-encrypted.key" << "";
        // With both files missing only the certificate is reported, so it is looked up first and
        // the key is not tried after that.
        QTest::newRow("both missing") << "none.crt" << "none.key" << "SSL Certificate is not found by path: %1";
        QTest::newRow("key missing") << "rsa.crt" << "none.key" << "SSL Private Key is not found by path: %2";
        // The name "." leads to the temporary folder itself: the path exists but cannot be read as
        // a file, which separates a read error from a missing file.
        QTest::newRow("certificate unreadable") << "." << "rsa.key" << "SSL Certificate file read error, path: %1";
        QTest::newRow("key unreadable") << "rsa.crt" << "." << "SSL Private Key file read error, path: %2";
    }

    void fromFile()
    {
        QFETCH(QString, certificateFile);
        QFETCH(QString, keyFile);
        QFETCH(QString, message);

        // Cleaning removes the trailing "/." of such rows. The same cleaned text goes into the
        // call and into the expected message.
        const QString certificatePath = QDir::cleanPath(path(certificateFile));
        const QString keyPath = QDir::cleanPath(path(keyFile));
        QList<QString> errors{"stale"};
        MessageLog log;
        const SslCertificate result =
            SslCertificateFactory::createFromFile(certificatePath, keyPath, "s3cret", &errors);
        if (message.isEmpty()) {
            QVERIFY(!result.isNull());
            QVERIFY(errors.isEmpty());
            QVERIFY(log.entries().isEmpty());
            QCOMPARE(result.certificate(), QSslCertificate(read("rsa.crt"), QSsl::Pem));
            return;
        }
        // replace() is used because a message may hold only %2. QString::arg() fills the lowest
        // marker present, so the certificate path would land in the place of the key path.
        const QString expected = QString(message).replace("%1", certificatePath).replace("%2", keyPath);
        QVERIFY(result.isNull());
        // Exactly one entry is expected, so the stale one is gone and no second error follows the
        // first.
        QCOMPARE(errors, QList<QString>{expected});
        // The file reader may add its own line before ours.
        QCOMPARE(log.texts(QtCriticalMsg).last(), '"' + expected + '"');
        // The error must not be logged a second time at another level of the call.
        QCOMPARE(log.texts(QtCriticalMsg).count('"' + expected + '"'), 1);
    }

    void selfSigned()
    {
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QList<QString> errors{"stale"};
        const SslCertificate result = SslCertificateFactory::createSelfSigned(&errors);
        QVERIFY(!result.isNull());
        QVERIFY(errors.isEmpty());
        QCOMPARE(result.privateKey().algorithm(), QSsl::Rsa);
        QCOMPARE(result.privateKey().length(), 4096);
        QCOMPARE(result.privateKey().type(), QSsl::PrivateKey);

        QFile certificateFile(path("self-signed.crt"));
        QVERIFY(certificateFile.open(QIODevice::WriteOnly));
        certificateFile.write(result.certificate().toPem());
        // Closing flushes the data to disk, which has to happen before the openssl process reads
        // the file.
        certificateFile.close();
        QFile keyFile(path("self-signed.key"));
        QVERIFY(keyFile.open(QIODevice::WriteOnly));
        keyFile.write(result.privateKey().toPem());
        keyFile.close();

        const ToolRun x509 = ToolRun::run(
            "openssl", {"x509", "-in", certificateFile.fileName(), "-noout", "-serial", "-subject", "-issuer",
                        "-startdate", "-enddate", "-dateopt", "iso_8601", "-text"});
        QCOMPARE(x509.exitCode, 0);
        const QString text = QString::fromUtf8(x509.out);
        QVERIFY2(text.contains(QRegularExpression("^serial=01$", QRegularExpression::MultilineOption)),
                 qPrintable(text));
        // Subject and issuer are both present but empty, so nothing may follow the equals sign
        // except white space.
        QVERIFY(text.contains(QRegularExpression("^subject=\\s*$", QRegularExpression::MultilineOption)));
        QVERIFY(text.contains(QRegularExpression("^issuer=\\s*$", QRegularExpression::MultilineOption)));
        QVERIFY(text.contains("Public-Key: (4096 bit)"));
        QVERIFY(text.contains("Signature Algorithm: sha384WithRSAEncryption"));
        // X.509 counts versions from zero, so version 1 is stored as 0.
        QVERIFY(text.contains("Version: 1 (0x0)"));

        const auto date = [&text](const QString &name) {
            const QRegularExpressionMatch match =
                QRegularExpression("^" + name + "=(\\S+ \\S+)Z$", QRegularExpression::MultilineOption).match(text);
            return QDateTime::fromString(match.captured(1), "yyyy-MM-dd hh:mm:ss").toSecsSinceEpoch();
        };
        const qint64 notBefore = date("notBefore");
        QVERIFY(notBefore >= before - 1 && notBefore <= QDateTime::currentSecsSinceEpoch() + 1);
        // The lifetime is exact: 94608000 seconds are 1095 days of 86400 seconds.
        QCOMPARE(date("notAfter") - notBefore, qint64(94608000));

        // The key belongs to the certificate, and a second call makes a new pair.
        const ToolRun certificatePublic =
            ToolRun::run("openssl", {"x509", "-in", certificateFile.fileName(), "-noout", "-pubkey"});
        // Both commands print the public key in the same PEM form, so equal output proves that the
        // private key fits the certificate.
        const ToolRun keyPublic = ToolRun::run("openssl", {"pkey", "-in", keyFile.fileName(), "-pubout"});
        QCOMPARE(keyPublic.exitCode, 0);
        QCOMPARE(certificatePublic.out, keyPublic.out);
        QVERIFY(SslCertificateFactory::createSelfSigned() != result);
    }

    void generatedKeyAlgorithms_data()
    {
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<int>("keyLength"); // 0: refused
        QTest::newRow("EC") << int(QSsl::Ec) << 384;
        QTest::newRow("DSA") << int(QSsl::Dsa) << 0;
        QTest::newRow("opaque") << int(QSsl::Opaque) << 0;
    }

    void generatedKeyAlgorithms()
    {
        QFETCH(int, algorithm);
        QFETCH(int, keyLength);
        qtaux_network_impl::OpenSslCertificateAndKey pair;
        // A row with length 0 expects a refusal, so the return value must be true exactly when a
        // length is given.
        QCOMPARE(pair.generateSelfSigned(QSsl::KeyAlgorithm(algorithm)), keyLength > 0);
        QSslCertificate certificate;
        QSslKey key;
        // This also runs after a refused generation, and must then leave both objects null.
        pair.toQt(&certificate, &key);
        QCOMPARE(certificate.isNull(), keyLength == 0);
        QCOMPARE(key.isNull(), keyLength == 0);
        if (keyLength == 0)
            return;
        QCOMPARE(key.algorithm(), QSsl::KeyAlgorithm(algorithm));
        QCOMPARE(key.length(), keyLength);
        QCOMPARE(certificate.publicKey().algorithm(), key.algorithm());
        QCOMPARE(certificate.publicKey().length(), keyLength);
        // QSslCertificate gives the serial number as hexadecimal text, hence two digits for the
        // value 1.
        QCOMPARE(certificate.serialNumber(), QByteArray("01"));
        // A pair is generated once.
        QVERIFY(!pair.generateSelfSigned(QSsl::KeyAlgorithm(algorithm)));
    }

    void inequality_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<bool>("differ");
        // 0 null, 1 empty members, 2 RSA pair, 3 EC pair, 4 RSA certificate with EC key
        QTest::newRow("null, null") << 0 << 0 << false;
        // A default-constructed value differs from one built from a null certificate and a null
        // key, so being null is a state of its own.
        QTest::newRow("null, empty members") << 0 << 1 << true;
        QTest::newRow("same pair") << 2 << 2 << false;
        QTest::newRow("other pair") << 2 << 3 << true;
        // Values 2 and 4 share the certificate, values 3 and 4 in the next row share the key.
        // Together the rows show that a difference in either member is enough.
        QTest::newRow("other key only") << 2 << 4 << true;
        QTest::newRow("other certificate only") << 3 << 4 << true;
    }

    void inequality()
    {
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(bool, differ);
        const QSslCertificate rsa(read("rsa.crt"), QSsl::Pem);
        const QSslCertificate ec(read("ec.crt"), QSsl::Pem);
        const QSslKey rsaKey(read("rsa.key"), QSsl::Rsa);
        const QSslKey ecKey(read("ec.key"), QSsl::Ec);
        // The positions in this list are the numbers used by the data rows, so a new value belongs
        // at the end.
        const QList<SslCertificate> values{SslCertificate(), SslCertificate(QSslCertificate(), QSslKey()),
                                           SslCertificate(rsa, rsaKey), SslCertificate(ec, ecKey),
                                           SslCertificate(rsa, ecKey)};
        QCOMPARE(values[left] != values[right], differ);
        // The result must not depend on the side, which matters most for the rows with a null
        // value.
        QCOMPARE(values[right] != values[left], differ);
        // A copy must compare as equal to its source, also when the source is null.
        const SslCertificate copy = values[left];
        QVERIFY(!(copy != values[left]));
    }
};

QTEST_GUILESS_MAIN(SslCertificateFactoryTest)
#include "SslCertificateFactoryTest.moc"
