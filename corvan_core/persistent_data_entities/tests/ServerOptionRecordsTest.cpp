#include "ArgList.h"
#include "HexBytes.h"
#include "LogCapture.h"
#include "SelfSignedSslCertificateOptions.h"
#include "ServerPushNotificationOptions.h"
#include "ServerSslOptions.h"
#include "SmtpServerOptions.h"
#include "UserSelfRegistrationOptions.h"

#include <QTest>

namespace {

QString optionFlag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A record as "null"/"set" followed by its fields read through the
// accessors, so a failing row shows which field went wrong.
QStringList fields(const ServerPushNotificationOptions &o)
{
    return {o.isNull() ? "null" : "set", optionFlag(o.isPushNotificationsEnabled())};
}

QStringList fields(const UserSelfRegistrationOptions &o)
{
    return {o.isNull() ? "null" : "set", optionFlag(o.isUserSelfRegistrationEnabled()), optionFlag(o.isEmailVerificationRequired())};
}

QStringList fields(const ServerSslOptions &o)
{
    return {o.isNull() ? "null" : "set", optionFlag(o.isUseCaCertificateForSsl()), o.caCertificateInPem(),
            o.caCertificatePrivateKey(), o.privateKeyPassword()};
}

QStringList fields(const SmtpServerOptions &o)
{
    return {o.isNull() ? "null" : "set", o.smtpServerHost(), QString::number(o.smtpServerPort()), o.userName(),
            o.password(), o.senderEmail(), o.senderDisplayName(), optionFlag(o.useSmtpsProtocol()),
            optionFlag(o.isUnencryptedSmtpConnectionAllowed())};
}

QStringList fields(const SelfSignedSslCertificateOptions &o)
{
    return {o.isNull() ? "null" : "set", QString::fromLatin1(o.caCertificateInPem()),
            QString::fromLatin1(o.privateKeyInPem())};
}

// Rows name the record; every record goes through the same three calls.
QStringList decoded(const QString &record, const QByteArray &blob)
{
    if (record == QLatin1String("push"))
        return fields(ServerPushNotificationOptions::fromByteArray(blob));
    if (record == QLatin1String("registration"))
        return fields(UserSelfRegistrationOptions::fromByteArray(blob));
    if (record == QLatin1String("ssl"))
        return fields(ServerSslOptions::fromByteArray(blob));
    if (record == QLatin1String("smtp"))
        return fields(SmtpServerOptions::fromByteArray(blob));
    if (record == QLatin1String("self-signed"))
        return fields(SelfSignedSslCertificateOptions::fromByteArray(blob));
    qFatal("unknown record %s", qPrintable(record));
}

const SmtpServerOptions SampleSmtp(QStringLiteral("h"), 587, QStringLiteral("u"), QStringLiteral("pw"),
                                   QStringLiteral("s@x"), QStringLiteral("S"), true, false);
const ServerSslOptions SampleSsl(true, QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("p"));

QByteArray withExtraItem(const QByteArray &blob)
{
    ArgList extra;
    extra.appendString(QStringLiteral("later field"));
    return blob + extra.bytes();
}

} // namespace

class ServerOptionRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void wireLayout_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QByteArray>("expected");
        // Four records write their fields also when null; two write nothing.
        QTest::newRow("push null") << ServerPushNotificationOptions().toByteArray() << hex("01 00");
        QTest::newRow("push enabled") << ServerPushNotificationOptions(true).toByteArray() << hex("01 01");
        QTest::newRow("registration") << UserSelfRegistrationOptions(true, false).toByteArray() << hex("01 01 01 00");
        QTest::newRow("registration null") << UserSelfRegistrationOptions().toByteArray() << hex("01 00 01 00");
        QTest::newRow("ssl") << SampleSsl.toByteArray()
                             << hex("01 01  1a 01000000 43  1a 01000000 4b  1a 01000000 70");
        QTest::newRow("ssl null") << ServerSslOptions().toByteArray()
                                  << hex("01 00  1a 00000000  1a 00000000  1a 00000000");
        QTest::newRow("smtp") << SampleSmtp.toByteArray()
                              << hex("1a 01000000 68  05 4b02  1a 01000000 75  1a 02000000 7077"
                                     "1a 03000000 734078  1a 01000000 53  01 01  01 00");
        QTest::newRow("smtp null") << SmtpServerOptions().toByteArray()
                                   << hex("1a 00000000  05 0000  1a 00000000  1a 00000000  1a 00000000  1a 00000000"
                                          "01 00  01 00");
        QTest::newRow("self-signed") << SelfSignedSslCertificateOptions("AB", "k").toByteArray()
                                     << hex("18 02000000 4142  18 01000000 6b");
        QTest::newRow("self-signed empty but set") << SelfSignedSslCertificateOptions("", "").toByteArray()
                                                   << hex("18 00000000  18 00000000");
        QTest::newRow("self-signed null") << SelfSignedSslCertificateOptions().toByteArray() << QByteArray();
    }

    void wireLayout()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QByteArray, expected);
        QCOMPARE(blob.toHex(' '), expected.toHex(' '));
    }

    void fromByteArray_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("log");
        const QStringList none;
        const QStringList noList{"critical \"Cannot create ArgList from QByteArray\""};

        QTest::newRow("push empty") << "push" << QByteArray() << QStringList{"null", "false"}
                                    << QStringList{"critical \"Cannot read bool by index 0\""};
        // The null record's own blob reads back as a set record.
        QTest::newRow("push null blob") << "push" << hex("01 00") << QStringList{"set", "false"} << none;
        QTest::newRow("push enabled") << "push" << hex("01 01") << QStringList{"set", "true"} << none;
        QTest::newRow("push extra item") << "push" << withExtraItem(hex("01 01")) << QStringList{"set", "true"} << none;
        QTest::newRow("push Int8 for Bool") << "push" << hex("02 01") << QStringList{"null", "false"}
                                            << QStringList{"critical \"Cannot read bool by index 0\""};
        QTest::newRow("push garbage") << "push" << hex("ff") << QStringList{"null", "false"} << noList;

        QTest::newRow("registration") << "registration" << hex("01 00 01 01") << QStringList{"set", "false", "true"}
                                      << none;
        QTest::newRow("registration one flag") << "registration" << hex("01 01")
                                               << QStringList{"null", "false", "false"}
                                               << QStringList{"critical \"Cannot read bool by index 1\""};
        QTest::newRow("registration empty") << "registration" << QByteArray() << QStringList{"null", "false", "false"}
                                            << QStringList{"critical \"Cannot read bool by index 0\""};

        const QStringList nullSsl{"null", "false", "", "", ""};
        QTest::newRow("ssl round trip") << "ssl" << SampleSsl.toByteArray() << QStringList{"set", "true", "C", "K", "p"}
                                        << none;
        QTest::newRow("ssl empty") << "ssl" << QByteArray() << nullSsl
                                   << QStringList{"critical \"Cannot read bool by index 0\""};
        QTest::newRow("ssl without password") << "ssl" << hex("01 01  1a 01000000 43  1a 01000000 4b") << nullSsl
                                              << QStringList{"critical \"Cannot read QString by index 3\""};
        QTest::newRow("ssl truncated text") << "ssl" << SampleSsl.toByteArray().chopped(1) << nullSsl << noList;
        QTest::newRow("ssl length beyond the end") << "ssl" << hex("01 01  1a ffffff7f 43") << nullSsl << noList;

        const QStringList nullSmtp{"null", "", "0", "", "", "", "", "false", "false"};
        QTest::newRow("smtp round trip") << "smtp" << SampleSmtp.toByteArray()
                                         << QStringList{"set", "h", "587", "u", "pw", "s@x", "S", "true", "false"}
                                         << none;
        QTest::newRow("smtp extra item") << "smtp" << withExtraItem(SampleSmtp.toByteArray())
                                         << QStringList{"set", "h", "587", "u", "pw", "s@x", "S", "true", "false"}
                                         << none;
        QTest::newRow("smtp port as Int32") << "smtp" << hex("1a 01000000 68  06 4b020000") + SampleSmtp.toByteArray().mid(9)
                                            << nullSmtp << QStringList{"critical \"Cannot read quint16 by index 1\""};
        QTest::newRow("smtp empty") << "smtp" << QByteArray() << nullSmtp
                                    << QStringList{"critical \"Cannot read QString by index 0\""};

        const QStringList nullSelfSigned{"null", "", ""};
        // Unlike the four above, an empty blob is simply "no certificate yet".
        QTest::newRow("self-signed empty") << "self-signed" << QByteArray() << nullSelfSigned << none;
        QTest::newRow("self-signed") << "self-signed" << hex("18 02000000 4142  18 01000000 6b")
                                     << QStringList{"set", "AB", "k"} << none;
        QTest::newRow("self-signed empty items") << "self-signed" << hex("18 00000000  18 00000000")
                                                 << QStringList{"set", "", ""} << none;
        QTest::newRow("self-signed without key") << "self-signed" << hex("18 02000000 4142") << nullSelfSigned
                                                 << QStringList{"critical \"Cannot read QByteArray by index 1\""};
        QTest::newRow("self-signed String for ByteArray") << "self-signed" << hex("1a 02000000 4142  18 00000000")
                                                          << nullSelfSigned
                                                          << QStringList{"critical \"Cannot read QByteArray by index 0\""};
        QTest::newRow("self-signed garbage") << "self-signed" << hex("00 01") << nullSelfSigned << noList;
    }

    void fromByteArray()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, blob);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        QCOMPARE(decoded(record, blob), expected);
        QCOMPARE(capture.lines(), log);
    }

    void defaultOptions_data()
    {
        QTest::addColumn<QStringList>("actual");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("push") << fields(ServerPushNotificationOptions::defaultOptions()) << QStringList{"set", "true"};
        QTest::newRow("registration") << fields(UserSelfRegistrationOptions::defaultOptions())
                                      << QStringList{"set", "false", "false"};
        QTest::newRow("ssl") << fields(ServerSslOptions::defaultOptions()) << QStringList{"set", "false", "", "", ""};
        QTest::newRow("smtp") << fields(SmtpServerOptions::defaultOptions())
                              << QStringList{"set", "", "587", "", "", "", "", "false", "false"};
    }

    void defaultOptions()
    {
        QFETCH(QStringList, actual);
        QFETCH(QStringList, expected);
        QCOMPARE(actual, expected);
    }

    void defaultOptionsAreBuiltOnce()
    {
        QCOMPARE(&SmtpServerOptions::defaultOptions(), &SmtpServerOptions::defaultOptions());
        QCOMPARE(&ServerSslOptions::defaultOptions(), &ServerSslOptions::defaultOptions());
    }

    void debugText_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("push null") << ServerPushNotificationOptions().toString()
                                   << "ServerPushNotificationOptions[Null]";
        QTest::newRow("push") << ServerPushNotificationOptions(true).toString()
                              << "ServerPushNotificationOptions[m_isPushNotificationsEnabled=true]";
        QTest::newRow("registration") << UserSelfRegistrationOptions(true, false).toString()
                                      << "UserSelfRegistrationOptions[m_isUserSelfRegistrationEnabled=true, "
                                         "m_isEmailVerificationRequired=false]";
        // Key and password show only their length.
        QTest::newRow("ssl")
            << ServerSslOptions(true, QStringLiteral("-----BEGIN CERTIFICATE-----"),
                                QStringLiteral("-----BEGIN PRIVATE KEY-----xyz"), QStringLiteral("hunter2"))
                   .toString()
            << "ServerSslOptions[m_isUseCaCertificateForSsl=true, m_caCertificateInPem=-----BEGIN CERTIFICATE-----, "
               "m_caCertificatePrivateKey=***(30), m_privateKeyPassword=***(7)]";
        QTest::newRow("ssl null") << ServerSslOptions().toString() << "ServerSslOptions[Null]";
        QTest::newRow("smtp") << SampleSmtp.toString()
                              << "SmtpServerOptions[m_smtpServerHost=h, m_smtpServerPort=587, m_userName=u, "
                                 "m_password=***(2), m_senderEmail=s@x, m_senderDisplayName=S, "
                                 "m_useSmtpsProtocol=true, m_isUnencryptedSmtpConnectionAllowed=false]";
        QTest::newRow("smtp empty password") << SmtpServerOptions::defaultOptions().toString()
                                             << "SmtpServerOptions[m_smtpServerHost=, m_smtpServerPort=587, "
                                                "m_userName=, m_password=***(0), m_senderEmail=, "
                                                "m_senderDisplayName=, m_useSmtpsProtocol=false, "
                                                "m_isUnencryptedSmtpConnectionAllowed=false]";
        // Neither the certificate nor the key, only their sizes.
        QTest::newRow("self-signed")
            << SelfSignedSslCertificateOptions(QByteArray(1200, 'C'), QByteArray(300, 'K')).toString()
            << "SelfSignedSslCertificateOptions[m_caCertificateInPem.size()=1200, m_privateKeyInPem.size()=300]";
        QTest::newRow("self-signed null") << SelfSignedSslCertificateOptions().toString()
                                          << "SelfSignedSslCertificateOptions[Null]";
    }

    void debugText()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }
};

QTEST_GUILESS_MAIN(ServerOptionRecordsTest)
#include "ServerOptionRecordsTest.moc"
