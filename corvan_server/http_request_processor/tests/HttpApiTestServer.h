#pragma once

#include "CorvanServer.h"
#include "HttpRequestProcessor.h"
#include "NetworkMessageProcessor.h"
#include "PermissionsFixture.h"
#include "TestCertificate.h"

#include "ServerPropertyEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "WebApiAccessTokens.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

// One answer as curl received it: status, headers (lower-case names, the
// last of a name wins, Set-Cookie kept apart) and body.
struct CurlAnswer
{
    int exitCode = -1;
    int status = 0;
    QHash<QByteArray, QByteArray> headers;
    QList<QByteArray> setCookies;
    QByteArray body;
    QByteArray error;

    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    QString errorText() const { return json().value(QLatin1String("errorText")).toString(); }
};

// The server as the program wires it, on a fresh database filled through
// `data`, with the web side on its shared TLS port of 127.0.0.1, and curl
// as the client.
struct HttpApiTestServer
{
    static constexpr char Password[] = "secret";

    PermissionsFixture data;
    const QString attachmentsDir;
    // Sessions outlive the slowest test row on a loaded machine: a web
    // session that expired mid-row would answer 401.
    CorvanServer server{CorvanServerSettings(HostPort(QStringLiteral("127.0.0.1"), 0), certificate(), false,
                                             attachmentsDir, 3600, 7200),
                        data.engine, nullptr};
    NetworkMessageProcessor *processor = new NetworkMessageProcessor(&server, &server);
    HttpRequestProcessor *httpProcessor;
    QTemporaryDir curlDir;

    // An empty webRootDir serves the compiled-in web client; attachment
    // files go nowhere unless a folder is named.
    explicit HttpApiTestServer(const QString &webRootDir = QString(),
                               const QString &attachmentsDir = QStringLiteral("/nonexistent"))
        : attachmentsDir(attachmentsDir)
        , httpProcessor(HttpRequestProcessor::create(&server, processor, webRootDir, &server))
    {
        QObject::connect(&server, &CorvanServer::httpRequest, httpProcessor,
                         &HttpRequestProcessor::handleHttpConnection);
        if (!server.restartTcpUdpListeners())
            qFatal("The test server did not listen");
        // The stored sessions come back on the first turn; sessions the
        // test adds come after them.
        QCoreApplication::processEvents();
    }

    quint16 port() const { return server.listenAddress().m_port; }
    QString url(const QString &path, const QString &scheme = QStringLiteral("https")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port()).arg(path);
    }

    // user<id> with the password "secret".
    void addUser(qint64 userId, UserStatus status = UserStatus::Active, bool isAdmin = false)
    {
        data.storage->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                          User::calculatePasswordHash(QLatin1String(Password)),
                                                          status, isAdmin, PermissionsFixture::user(userId).properties(),
                                                          1000, 2000));
    }

    // A web session of the user, as a login makes it; its id in hex.
    QString addSession(qint64 userId)
    {
        const QByteArray id = UserSession::generateUserSessionId();
        server.userSessionPool()->createUserSession(userId, id, ClientType::Web, QString(), QString(), QByteArray(),
                                                    false);
        return QString::fromLatin1(id.toHex());
    }

    // A web-API access token of the user that expires at the time given
    // (-1: never); its bytes in hex.
    QString addAccessToken(qint64 userId, qint64 expireUtcInMillis = -1)
    {
        const QByteArray token = QByteArray::fromHex("00112233445566778899aabbccddeeff") + QByteArray::number(userId);
        WebApiAccessTokens tokens = data.engine->serverPropertyEngine()->webApiAccessTokens();
        tokens.insert(
            WebApiAccessToken(userId, expireUtcInMillis, QCryptographicHash::hash(token, QCryptographicHash::Sha1)));
        data.engine->serverPropertyEngine()->setWebApiAccessTokens(tokens);
        return QString::fromLatin1(token.toHex());
    }

    static QString basic(const QString &userName, const QString &password)
    {
        return QStringLiteral("Basic ") + QString::fromLatin1((userName + QLatin1Char(':') + password).toUtf8().toBase64());
    }

    // Runs curl (-k: the test certificate is self-signed) while the event
    // loop serves; the cookie jar, when used, lives as long as the server.
    CurlAnswer curl(const QStringList &arguments, bool withCookieJar = false)
    {
        // Generous: a body of megabytes under the sanitizers on a loaded
        // machine takes tens of seconds, and only a hang should end it.
        QStringList all{QStringLiteral("-sS"), QStringLiteral("-k"), QStringLiteral("-i"), QStringLiteral("--max-time"),
                        QStringLiteral("120")};
        if (withCookieJar) {
            const QString jar = curlDir.filePath(QStringLiteral("cookies"));
            all += QStringList{QStringLiteral("-b"), jar, QStringLiteral("-c"), jar};
        }
        QProcess process;
        QSignalSpy finished(&process, &QProcess::finished);
        process.start(QStringLiteral("curl"), all + arguments);
        CurlAnswer answer;
        if (!finished.wait(130000)) {
            process.kill();
            process.waitForFinished();
            return answer;
        }
        answer.exitCode = process.exitCode();
        answer.error = process.readAllStandardError();
        QByteArray out = process.readAllStandardOutput();
        // Interim answers ("100 Continue" to a large body) come first.
        while (out.startsWith("HTTP/1.1 1") && out.indexOf("\r\n\r\n") > 0)
            out.remove(0, out.indexOf("\r\n\r\n") + 4);
        const qsizetype headEnd = out.indexOf("\r\n\r\n");
        const QList<QByteArray> lines = out.left(headEnd).split('\n');
        answer.status = lines.value(0).split(' ').value(1).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "set-cookie")
                answer.setCookies.append(value);
            answer.headers.insert(name, value);
        }
        answer.body = headEnd < 0 ? QByteArray() : out.mid(headEnd + 4);
        return answer;
    }

    // A request of the method to the path with an optional Authorization
    // value.
    CurlAnswer request(const QString &method, const QString &path, const QString &authorization = QString(),
                       const QStringList &more = {})
    {
        QStringList arguments{QStringLiteral("-X"), method};
        if (method == QLatin1String("HEAD"))
            arguments = QStringList{QStringLiteral("-I")};
        if (!authorization.isEmpty())
            arguments += QStringList{QStringLiteral("-H"), QStringLiteral("Authorization: ") + authorization};
        return curl(arguments + more + QStringList{url(path)});
    }

    static const SslCertificate &certificate()
    {
        static const SslCertificate made = makeTestCertificate();
        return made;
    }
};
