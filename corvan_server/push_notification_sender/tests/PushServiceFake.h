#pragma once

#include "AesCrypt.h"
#include "TestCertificate.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

// A server certificate for "localhost" in files, for the fakes; trust()
// adds it to the default TLS configuration as a CA, as an operator's CA
// would be.
struct PushFakeCertificate
{
    QTemporaryDir dir;
    SslCertificate certificate = makeTestCertificate();
    QString certificateFile = dir.filePath(QStringLiteral("fake.crt"));
    QString keyFile = dir.filePath(QStringLiteral("fake.key"));

    PushFakeCertificate()
    {
        QFile crt(certificateFile);
        QFile key(keyFile);
        if (!crt.open(QIODevice::WriteOnly) || !key.open(QIODevice::WriteOnly))
            qFatal("Cannot write the fake's certificate");
        crt.write(certificate.certificate().toPem());
        key.write(certificate.privateKey().toPem());
    }

    void trust() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(certificate.certificate());
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
};

// One request as the fake saw it: headers in their order, names lower case.
struct PushFakeRequest
{
    QString method;
    QString path;
    QList<std::pair<QString, QString>> headers;
    QByteArray body;

    QString header(const QString &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key == name)
                return value;
        }
        return QString();
    }
    QStringList headerNames() const
    {
        QStringList names;
        for (const auto &header : headers)
            names.append(header.first);
        return names;
    }
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// A local stand-in of a push service (tests/push_service_fake.py on
// Debian's python3): HTTP/2 ("h2") or HTTP/1.1 ("http1") over TLS,
// answering with the scripted replies in order, the last one repeated.
class PushServiceFake
{
public:
    using Reply = std::pair<int, QByteArray>;

    PushServiceFake(const QString &protocol, const QList<Reply> &replies, const PushFakeCertificate &certificate)
    {
        QJsonArray script;
        for (const auto &[status, body] : replies)
            script.append(QJsonArray{status, QString::fromUtf8(body)});
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        m_process.setArguments({QCoreApplication::applicationDirPath() + QStringLiteral("/push_service_fake.py"),
                                QStringLiteral("--protocol"), protocol, QStringLiteral("--cert"),
                                certificate.certificateFile, QStringLiteral("--key"), certificate.keyFile,
                                QStringLiteral("--replies"),
                                QString::fromUtf8(QJsonDocument(script).toJson(QJsonDocument::Compact))});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Not waited for here: fakes started one after another come up together.
        m_process.start();
    }

    ~PushServiceFake()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Waits for the fake's port; false when it does not come.
    bool isListening()
    {
        while (m_port == 0 && m_process.state() != QProcess::NotRunning) {
            if (!m_process.canReadLine() && !m_process.waitForReadyRead(30000))
                break;
            while (m_port == 0 && m_process.canReadLine()) {
                const QByteArray line = m_process.readLine().trimmed();
                if (line.startsWith("port "))
                    m_port = line.mid(5).toUShort();
            }
        }
        return m_port != 0;
    }
    QString url() { return isListening() ? QStringLiteral("https://localhost:%1").arg(m_port) : QString(); }
    QString host() { return isListening() ? QStringLiteral("localhost:%1").arg(m_port) : QString(); }

    // Every request seen so far, in order.
    const QList<PushFakeRequest> &requests()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (!line.startsWith("request "))
                continue;
            const QJsonObject object = QJsonDocument::fromJson(line.mid(8)).object();
            PushFakeRequest request;
            request.method = object.value(QLatin1String("method")).toString();
            request.path = object.value(QLatin1String("path")).toString();
            for (const QJsonValue &header : object.value(QLatin1String("headers")).toArray())
                request.headers.append({header.toArray().at(0).toString(), header.toArray().at(1).toString()});
            request.body = object.value(QLatin1String("body")).toString().toUtf8();
            m_requests.append(request);
        }
        return m_requests;
    }

    // Forgets the requests seen so far.
    void clearRequests()
    {
        requests();
        m_requests.clear();
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QList<PushFakeRequest> m_requests;
};

// The JSON object that a Base64 "corvan.message" or "corvan.call" holds,
// decrypted with the session key; empty when it does not decrypt to JSON.
inline QJsonObject decryptedPushContent(const QString &base64, const QByteArray &key)
{
    const QByteArray text = AesCrypt::create().decrypt(QByteArray::fromBase64(base64.toLatin1()), key);
    return QJsonDocument::fromJson(text).object();
}
