// links: storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// The web API under load: wrk drives GET /api/v1/status and GET
// /api/v1/rooms of the real server program, authenticated by a Bearer
// session over keep-alive TLS, and in the same run a bare Qt HTTP
// responder (QSslServer answering one fixed JSON body) as the ceiling.
// Prints requests per second of each, their ratio to the bare responder
// and the load average before each run.
//   build/release/bench/bench_WebApiBench [SECONDS [CONNECTIONS]]     # 5 s, 16 connections
// wrk must be installed (scripts/setup). CORVAN_SERVER_PROGRAM names the
// program; the storage lies in the system's temporary folder (TMPDIR).
#include "ServerProgram.h"
#include "TestCertificate.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslServer>
#include <QTemporaryDir>

#include <cstdio>

using namespace server_program;

namespace {

// The ceiling: reads request heads and answers each with the same JSON.
class BareJsonResponder : public QObject
{
public:
    explicit BareJsonResponder(const SslCertificate &certificate)
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate.certificate());
        configuration.setPrivateKey(certificate.privateKey());
        m_server.setSslConfiguration(configuration);
        const QByteArray body = "{\n    \"httpStatusCode\": 200,\n    \"userId\": 1,\n    \"userSessionId\": \"\"\n}\n";
        m_answer = "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Type: application/json\r\nContent-Length: "
                   + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                    QByteArray &buffer = m_buffers[socket];
                    buffer += socket->readAll();
                    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
                        buffer.remove(0, end + 4);
                        socket->write(m_answer);
                    }
                });
                QObject::connect(socket, &QAbstractSocket::disconnected, socket, [this, socket] {
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }

private:
    QSslServer m_server;
    QByteArray m_answer;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Runs a child program to its end while this process's event loop serves.
QByteArray runToEnd(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return QByteArray();
    loop.exec();
    return process.readAllStandardOutput() + process.readAllStandardError();
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// wrk's requests per second, 0 when it reported errors or none.
double wrkRequestsPerSecond(const QString &url, const QString &authorization, int seconds, int connections)
{
    QStringList arguments{QStringLiteral("-t2"), QStringLiteral("-c%1").arg(connections),
                          QStringLiteral("-d%1s").arg(seconds), QStringLiteral("-H"),
                          QStringLiteral("Connection: keep-alive")};
    if (!authorization.isEmpty())
        arguments += QStringList{QStringLiteral("-H"), QStringLiteral("Authorization: ") + authorization};
    const QString output = QString::fromLatin1(runToEnd(QStringLiteral("wrk"), arguments + QStringList{url}));
    if (output.contains(QLatin1String("Non-2xx")) || output.contains(QLatin1String("Socket errors"))) {
        std::fprintf(stderr, "%s\n", qPrintable(output));
        return 0;
    }
    return QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output).captured(1).toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    const int connections = argc > 2 ? QByteArray(argv[2]).toInt() : 16;

    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/corvan-web-api-bench-XXXXXX"));
    const QString storageDir = folder.filePath(QStringLiteral("storage"));
    QDir().mkpath(storageDir);
    // 200 users in 20 public rooms: the caller sees a room and its ten
    // members.
    fillStorage(storageDir + QLatin1Char('/') + QLatin1String(DatabaseFileName), 200, 20);
    ServerProgram program(storageDir);
    if (!program.waitUntilListening()) {
        std::fprintf(stderr, "The server program did not start.\n");
        return 1;
    }
    const QString base = QStringLiteral("https://127.0.0.1:%1/api/v1/").arg(program.port());
    const QByteArray login = runToEnd(
        QStringLiteral("curl"),
        {QStringLiteral("-sSk"), QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
         QStringLiteral("{\"userName\": \"user1\", \"password\": \"%1\"}").arg(QLatin1String(Password)),
         base + QStringLiteral("login")});
    const QString sessionId =
        QJsonDocument::fromJson(login).object().value(QLatin1String("userSessionId")).toString();
    if (sessionId.isEmpty()) {
        std::fprintf(stderr, "No session: %s\n", login.constData());
        return 1;
    }
    const QString bearer = QStringLiteral("Bearer ") + sessionId;

    BareJsonResponder bare(makeTestCertificate());
    const QString bareUrl = QStringLiteral("https://127.0.0.1:%1/api/v1/status").arg(bare.port());

    std::printf("wrk -t2 -c%d -d%ds over keep-alive TLS; load average before each run\n", connections, seconds);
    const QString bareLoad = loadAverage();
    const double bareRate = wrkRequestsPerSecond(bareUrl, QString(), seconds, connections);
    std::printf("%-34s %10.0f req/s                load %s\n", "bare Qt responder", bareRate, qPrintable(bareLoad));
    for (const char *path : {"status", "rooms"}) {
        const QString load = loadAverage();
        const double rate = wrkRequestsPerSecond(base + QLatin1String(path), bearer, seconds, connections);
        std::printf("GET /api/v1/%-22s %10.0f req/s  ratio %.2f  load %s\n", path, rate,
                    bareRate > 0 ? rate / bareRate : 0.0, qPrintable(load));
    }
    program.stop();
    return 0;
}
