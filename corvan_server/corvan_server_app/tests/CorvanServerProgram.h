#pragma once

#include "FreeTestPort.h"
#include "TlsTestClient.h"

#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/HandshakeResponse.h"
#include "client_server_protocol/LoginRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/NetworkMessage.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

// The program run on a storage directory, with what it printed so far.
class CorvanServerProgram
{
public:
    static constexpr int Wait = 120000;

    // The system's environment with the sanitizer's quarantine kept small,
    // for tests of the program's resident memory: a large one holds freed
    // memory back.
    static QProcessEnvironment smallQuarantineEnvironment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":quarantine_size_mb=4"));
        return environment;
    }

    // The environment with the sanitizer's leak check off: it cannot run
    // in a traced program.
    static QProcessEnvironment tracedEnvironment(QProcessEnvironment environment)
    {
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        return environment;
    }

    // strace as the launcher, failing with EIO the program's calls (as
    // "unlink" or "rename,renameat") on one path; empty without strace.
    static QStringList failingCallsLauncher(const QString &path, const QString &calls)
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            return {};
        return {strace,
                QStringLiteral("-f"),
                QStringLiteral("-qq"),
                QStringLiteral("-o"),
                QStringLiteral("/dev/null"),
                QStringLiteral("-P"),
                path,
                QStringLiteral("-e"),
                QStringLiteral("trace=") + calls,
                QStringLiteral("-e"),
                QStringLiteral("inject=") + calls + QStringLiteral(":error=EIO")};
    }

    // The environment decides, among others, where the program's data
    // folder with its crash reports is (XDG_DATA_HOME). A launcher (a tool
    // and its arguments, as prlimit that runs the program in its own
    // process) goes in front of the program. The child's set-up runs in the
    // new process once its standard streams are in place, before the
    // program (or the launcher) is run.
    CorvanServerProgram(const QString &storageDir, const QStringList &extraArguments = {},
                        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                        const QStringList &launcher = {}, const std::function<void()> &childSetUp = {})
    {
        m_port = freeTestPort();
        m_process.setProcessEnvironment(environment);
        if (childSetUp)
            m_process.setChildProcessModifier(childSetUp);
        const QStringList arguments = launcher.mid(1) + QStringList{QStringLiteral(CORVAN_SERVER_PROGRAM)}
                                      + QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                                                    QStringLiteral("--storage-dir"), storageDir}
                                      + extraArguments;
        if (launcher.isEmpty())
            m_process.start(arguments.first(), arguments.mid(1));
        else
            m_process.start(launcher.first(), arguments);
        m_process.waitForStarted();
    }
    ~CorvanServerProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            // A tracer as launcher, killed, would leave the program it
            // started running: the program goes first.
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(m_process.processId()));
            if (children.open(QIODevice::ReadOnly)) {
                for (const QByteArray &child : children.readAll().split(' ')) {
                    if (const int id = child.trimmed().toInt(); id > 0)
                        ::kill(pid_t(id), SIGKILL);
                }
            }
            m_process.kill();
            m_process.waitForFinished();
        }
        // A failure's own message is cut at 1 KiB; the program's last lines
        // are what tells a failure seen once in CI.
        if (QTest::currentTestFailed())
            qWarning().noquote() << "The program's last output:\n" << output().right(8000);
    }

    quint16 port() const { return m_port; }
    QProcess &process() { return m_process; }

    QString output()
    {
        m_standardOutput += m_process.readAllStandardOutput();
        m_standardError += m_process.readAllStandardError();
        return QString::fromUtf8(m_standardOutput + m_standardError);
    }
    QString standardOutput()
    {
        output();
        return QString::fromUtf8(m_standardOutput);
    }

    enum Stream { AnyOutput, StandardOutput };

    // The first match of the pattern in the output, waiting for it.
    QRegularExpressionMatch waitFor(const QRegularExpression &pattern, Stream stream = AnyOutput)
    {
        const auto text = [this, stream] { return stream == StandardOutput ? standardOutput() : output(); };
        QDeadlineTimer deadline(Wait);
        QRegularExpressionMatch match = pattern.match(text());
        while (!match.hasMatch() && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(100);
            match = pattern.match(text());
        }
        return match;
    }

    // The administrator's password of a first start, which only the
    // standard output shows.
    QString waitForAdminPassword()
    {
        return waitFor(QRegularExpression(QStringLiteral("Initial password of the administrator account admin: "
                                                         "(\\S+)\\n")),
                       StandardOutput)
            .captured(1);
    }

    bool waitUntilListening()
    {
        QDeadlineTimer deadline(Wait);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            TlsTestClient client;
            if (client.connectTo(m_port))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    void sendSignal(int signal) { ::kill(pid_t(m_process.processId()), signal); }

    // The exit code after the signal, -1 when it did not end normally.
    int stop(int signal)
    {
        sendSignal(signal);
        return waitForExit();
    }

    // A program that ended already (waitFor may have seen it go) has its
    // code at once: waitForFinished() is false for it.
    int waitForExit()
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(Wait))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_standardOutput;
    QByteArray m_standardError;
};

// The server's answer to the message: the first message of the answer's
// class, passing over the events sent before it; null when none comes in
// time.
template<typename Answer>
std::shared_ptr<Answer> exchangeWithProgram(TlsTestClient &client, const client_server_protocol::NetworkMessage &message)
{
    using client_server_protocol::NetworkMessage;
    client.sendPayload(message.toByteArray(false));
    QList<QByteArray> payloads;
    for (;;) {
        if (payloads.isEmpty()) {
            if (!client.waitForPayloads(1))
                return nullptr;
            payloads = client.takePayloads();
        }
        const std::shared_ptr<NetworkMessage> received(NetworkMessage::createFromByteArray(payloads.takeFirst()));
        if (auto answer = std::dynamic_pointer_cast<Answer>(received))
            return answer;
    }
}

// A request that only clients build, as one writes it.
inline client_server_protocol::CreatePublicRoomRequest createPublicRoomRequest(qint32 requestId,
                                                                               const QString &roomName)
{
    ArgList args;
    args.appendInt32(requestId);
    args.appendString(roomName);
    return client_server_protocol::CreatePublicRoomRequest::fromArgs(args);
}

// A new client of the program that has shaken hands and logged in as the
// administrator; null when either failed.
inline std::unique_ptr<TlsTestClient> adminClientOf(quint16 port, const QString &password,
                                                    const QString &userName = QStringLiteral("admin"))
{
    using namespace client_server_protocol;
    auto client = std::make_unique<TlsTestClient>();
    if (!client->connectTo(port)
        || !exchangeWithProgram<HandshakeResponse>(*client, HandshakeRequest(1, 21, HostPort(), {})))
        return nullptr;
    const auto login = exchangeWithProgram<LoginResponse>(
        *client, LoginRequest(2, userName, password, ClientType::LinuxDesktop, QString(), false));
    if (!login || login->status() != LoginResponseStatus::Success)
        return nullptr;
    return client;
}
