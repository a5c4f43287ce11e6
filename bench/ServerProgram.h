#pragma once

// The real server program run by a benchmark: a storage folder filled with
// users and public rooms before it starts, the program on a free loopback
// port (pinned to some cores when asked), its processor time and peak
// memory from /proc, and its clients' connections and log-in frames.
#include "DataFrame.h"
#include "ProcessProbe.h"
#include "RoomDao.h"
#include "StorageImpl.h"
#include "UserDao.h"
#include "UserToRoomRelationDao.h"

#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/LoginRequest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace server_program {

using namespace client_server_protocol;

constexpr char Password[] = "Load-bench-1";
constexpr char DatabaseFileName[] = "corvan_server_database_v9.db";

inline QString serverProgramPath()
{
    const QString named = qEnvironmentVariable("CORVAN_SERVER_PROGRAM");
    if (!named.isEmpty())
        return named;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../corvan_server/corvan_server_app/corvan_server");
}

inline qint64 roomOfUser(qint64 userId, qint64 roomCount)
{
    return 1 + (userId - 1) % roomCount;
}

inline QString userNameOf(qint64 userId)
{
    return QStringLiteral("user%1").arg(userId);
}

// Users 1..userCount, each a member of the public room roomOf names
// (rooms 1..roomCount), written before the server opens the database; a
// user table that is not empty also keeps the server from filling in its
// initial data.
template<typename RoomOf>
void fillStorage(const QString &databasePath, qint64 userCount, qint64 roomCount, RoomOf roomOf)
{
    StorageImpl storage(databasePath);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QString hash = User::calculatePasswordHash(QString::fromLatin1(Password));
    for (qint64 roomId = 1; roomId <= roomCount; ++roomId)
        storage.roomDao()->insertOrReplaceRoom(
            Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), now, now));
    for (qint64 userId = 1; userId <= userCount; ++userId) {
        storage.userDao()->insertOrReplaceUser(
            User(userId, userNameOf(userId), hash, UserStatus::Active, false, UserProperties(), now, now));
        storage.userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(userId, roomOf(userId), UserToRoomRelationProperties()));
    }
}

// Each user in one of roomCount rooms in turn.
inline void fillStorage(const QString &databasePath, qint64 userCount, qint64 roomCount)
{
    fillStorage(databasePath, userCount, roomCount,
                [roomCount](qint64 userId) { return roomOfUser(userId, roomCount); });
}

inline QByteArray frameOf(const NetworkMessage &message)
{
    return DataFrame(message.toByteArray(false)).toByteArray();
}

// A client's first frame; the server's answer asks for the login.
inline QByteArray handshakeFrame(quint16 port)
{
    return frameOf(HandshakeRequest(0, 21, HostPort(QStringLiteral("127.0.0.1"), port), {}));
}

inline QByteArray loginFrame(qint64 userId)
{
    return frameOf(LoginRequest(0, userNameOf(userId), QString::fromLatin1(Password), ClientType::LinuxDesktop,
                                QString(), true));
}

// A client's TLS connection to the program, whose certificate is not
// checked; once encrypted it sends its handshake. The caller reads.
inline QSslSocket *connectClientSocket(QObject *parent, quint16 port)
{
    auto *socket = new QSslSocket(parent);
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    QObject::connect(socket, &QSslSocket::encrypted, socket, [socket, port] {
        // As the server's side does: a small request leaves at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->write(handshakeFrame(port));
    });
    socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    return socket;
}

// The 16-bit type in front of a frame's payload, behind the compression
// mark when there is one: enough to count events without decoding them.
inline qint16 messageTypeOf(const QByteArray &payload)
{
    const auto at = [&payload](qsizetype offset) {
        return qint16(quint8(payload.at(offset)) | quint16(quint8(payload.at(offset + 1))) << 8);
    };
    if (payload.size() < 2)
        return NetworkMessageType::Unknown;
    const qint16 type = at(0);
    if (type != qint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark))
        return type;
    return payload.size() < 4 ? qint16(NetworkMessageType::Unknown) : at(2);
}

// Processor seconds (user + system) and peak resident memory of a process.
struct ProcessFigures
{
    double cpuSeconds = 0;
    double peakRssMib = 0;
};

inline ProcessFigures processFigures(qint64 pid)
{
    return {process_probe::cpuSeconds(pid), double(process_probe::memoryKib(pid, "VmHWM")) / 1024.0};
}

inline double percentileMillis(QList<qint64> nanos, double fraction)
{
    if (nanos.isEmpty())
        return 0;
    std::sort(nanos.begin(), nanos.end());
    return nanos.at(std::min<qsizetype>(qsizetype(fraction * nanos.size()), nanos.size() - 1)) / 1e6;
}

// The program on a free loopback port over the storage folder, its output
// in server.log beside the folder. With cpus ("0,1") it runs under
// taskset, which keeps the process id.
class ServerProgram
{
public:
    explicit ServerProgram(const QString &storageDir, const QString &cpus = QString())
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
        probe.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(storageDir + QStringLiteral("/../server.log"));
        QStringList arguments{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                              QStringLiteral("--storage-dir"), storageDir};
        if (cpus.isEmpty()) {
            m_process.start(serverProgramPath(), arguments);
        } else {
            arguments.prepend(serverProgramPath());
            arguments.prepend(cpus);
            arguments.prepend(QStringLiteral("-c"));
            m_process.start(QStringLiteral("taskset"), arguments);
        }
        m_process.waitForStarted();
    }
    ~ServerProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }

    bool waitUntilListening()
    {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
            QSslSocket probe;
            probe.setPeerVerifyMode(QSslSocket::VerifyNone);
            probe.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
            if (probe.waitForEncrypted(1000))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // Quits as an operator's SIGTERM makes it, committing its last turn.
    bool stop()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        return m_process.waitForFinished(60000) && m_process.exitStatus() == QProcess::NormalExit
               && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace server_program
