// links: storage_impl client_server_protocol runtime_data_entities persistent_data_entities sqlite_kit qtaux_network qtaux_core_base
// A client uploads a 256 MiB file in 1 MiB chunks over TLS to the server
// program, eight chunks in flight, as its user's attachment in his own
// message: measured from the first chunk to the last chunk's answer, and
// to the event that the server verified the file. Next to it, in the same
// run and folder: the same bytes written to a new file in 1 MiB writes,
// each flushed as the server's are, and their SHA-1 in memory; the upload
// is reported against the slower of the two, the bound of a server that
// must both store and hash every byte. The same file also goes two more
// ways: over a plain loopback connection straight into a file (the floor
// of any upload), and as a multipart POST of the web API's share-files by
// curl over TLS, answered once the server verified the file; both roads
// of the server are reported against that raw copy. Last, a second client
// of the uploader pings the server, one ping at a time, first idle and
// then during one more multipart upload: how long an upload holds up the
// other clients (round trips p50, p99 and max). The server serves web
// connections in threads apart from the binary clients' socket workers,
// so no pinger shares the upload's thread, only its cores; --pingers=N
// pings from N connections at once, and the one that fared worst during
// the upload is reported.
// The pinging clients run on a thread of their own: starting curl forks
// this process, which holds the forking thread for up to tens of
// milliseconds, and a ping answered meanwhile would count it:
//   build/release/bench/bench_AttachmentTlsUploadBench [--pingers=N]
// with CORVAN_SERVER_PROGRAM naming the server program to run. Without it
// the program is looked for beside this one's folder, as the release build
// lays them out. The folder is the system's temporary one: TMPDIR=/dev/shm
// takes the disk out of both figures. The program runs on cores of its
// own, those CORVAN_SERVER_CORES names ("4,5" or "4-5") or else the first
// half of those this process may use; this process and curl run on the
// rest, so that no client's work takes a core from the server and shows
// as its stall.
#include "AttachmentDao.h"
#include "AttachmentUploadFile.h"
#include "DataFrameReader.h"
#include "RateKeepingReporter.h"
#include "ServerCores.h"
#include "ServerProgram.h"
#include "TextMessageDao.h"

#include "client_server_protocol/AppendAttachmentChunkResponse.h"
#include "client_server_protocol/AttachmentUpdatedEvent.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/TcpPingRequest.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace client_server_protocol;
using namespace server_program;

namespace {

using namespace attachment_upload_file;

constexpr int TlsUploadChunksInFlight = 8;
// One attachment per upload: a finished one takes no more chunks.
constexpr qint64 TlsUploadAttachments = 8;
constexpr qint64 TlsUploadUserId = 1;
constexpr qint64 TlsUploadRoomId = 1;
constexpr qint64 TlsUploadTextMessageId = 1;
// A ping this long after the last one's answer: a few hundred during an
// upload, so that their p99 is not the single worst one, and still few
// enough not to load the main thread themselves.
constexpr int TlsPingIntervalMs = 2;
constexpr int TlsPingIdleMs = 3000;

// The program's cores (taskset's list), empty to share this process's.
QString &tlsServerCores()
{
    static QString cores;
    return cores;
}

// Puts the program on CORVAN_SERVER_CORES, else on the first half of this
// process's cores, and this process (and so curl) on the others.
void placeServerAndClients()
{
    const cpu_set_t allowed = server_cores::allowedCores();
    cpu_set_t server;
    const QString named = qEnvironmentVariable("CORVAN_SERVER_CORES").trimmed();
    if (!named.isEmpty()) {
        server = server_cores::coreSetOf(named);
    } else {
        CPU_ZERO(&server);
        for (int core = 0, taken = 0; core < CPU_SETSIZE && taken < CPU_COUNT(&allowed) / 2; ++core) {
            if (CPU_ISSET(core, &allowed)) {
                CPU_SET(core, &server);
                ++taken;
            }
        }
    }
    const cpu_set_t clients = server_cores::coresOutside(allowed, server);
    if (CPU_COUNT(&server) == 0 || CPU_COUNT(&clients) == 0) {
        std::printf("note: fewer than 2 cores; the program and its clients share them\n");
        return;
    }
    ::sched_setaffinity(0, sizeof clients, &clients);
    tlsServerCores() = server_cores::coreListOf(server);
    std::printf("program on cores %s, this process and curl on %s\n", qPrintable(tlsServerCores()),
                qPrintable(server_cores::coreListOf(clients)));
}

// Runs the event loop until done() or the deadline. It sleeps while
// nothing comes: a loop over processEvents(flags, ms), which returns at
// once when nothing is pending, would spin a core away from the server.
template<typename Done>
void waitUntil(QDeadlineTimer deadline, Done done)
{
    QTimer tick;
    tick.start(100);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int &tlsPingerCount()
{
    static int count = 1;
    return count;
}

QTemporaryDir &tlsUploadFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The chunk as a client writes it: its frame, built before the clock starts.
QByteArray tlsUploadChunkFrame(qint32 requestId, qint64 attachmentId, qint64 index)
{
    ArgList args;
    args.appendInt32(requestId);
    args.appendInt64(attachmentId);
    args.appendInt64(index * ChunkSize);
    args.appendByteArray(chunks().at(index));
    QByteArray payload(2, Qt::Uninitialized);
    qToLittleEndian<quint16>(quint16(NetworkMessageType::AppendAttachmentChunkRequest), payload.data());
    return DataFrame(payload + args.bytes()).toByteArray();
}

// The server program over a storage with the uploader, his room, his
// message and the attachments waiting for their files, and the uploader's
// logged-in connection.
class TlsUploadServer
{
public:
    TlsUploadServer()
    {
        const QString storageDir = tlsUploadFolder().filePath(QStringLiteral("storage"));
        QDir().mkpath(storageDir);
        const QString database = storageDir + QLatin1Char('/') + QLatin1String(DatabaseFileName);
        fillStorage(database, 1, 1);
        {
            StorageImpl storage(database);
            // Ids from the sequences, as a fresh database hands them out
            // (the message 1, the attachments 1 to 8), so that the
            // program's own come after them.
            storage.textMessageDao()->insertTextMessage(
                TextMessage(storage.textMessageDao()->nextTextMessageId(), TlsUploadUserId, TlsUploadRoomId, 0,
                            TextMessageType::Regular, TextMarkupType::TextPlain, QString(), TextMessageProperties(),
                            1000, 1000));
            const QByteArray checksum = sha1();
            for (qint64 i = 0; i < TlsUploadAttachments; ++i)
                storage.attachmentDao()->insertAttachment(
                    Attachment(storage.attachmentDao()->nextAttachmentId(), TlsUploadTextMessageId, TlsUploadRoomId,
                               AttachmentState::UploadFromClientToServerInProgress, QStringLiteral("upload.bin"),
                               FileSize, checksum, AttachmentProperties(), 1000, 1000));
        }
        m_program = std::make_unique<ServerProgram>(storageDir, tlsServerCores());
        if (!m_program->waitUntilListening())
            return;
        m_socket = connectClientSocket(nullptr, m_program->port());
        QObject::connect(m_socket, &QSslSocket::readyRead, m_socket, [this] { onReadyRead(); });
        waitUntil(QDeadlineTimer(30000), [this] { return m_isLoggedIn; });
    }
    ~TlsUploadServer()
    {
        delete m_socket;
        if (m_program)
            m_program->stop();
    }

    bool isReady() const { return m_isLoggedIn; }
    QString failure() const { return m_failure; }
    quint16 port() const { return m_program ? m_program->port() : 0; }

    // Uploads the file as the next attachment; the nanoseconds to the last
    // chunk's answer and to the verification, or -1 on a failure.
    std::pair<qint64, qint64> upload()
    {
        ++m_attachmentId;
        m_frames.clear();
        for (qint64 i = 0; i < ChunkCount; ++i)
            m_frames.append(tlsUploadChunkFrame(qint32(i + 1), m_attachmentId, i));
        m_sent = 0;
        m_answered = 0;
        m_answeredNanos = -1;
        m_verifiedNanos = -1;
        m_clock.start();
        while (m_sent < TlsUploadChunksInFlight)
            sendNext();
        waitUntil(QDeadlineTimer(600000), [this] { return m_verifiedNanos >= 0 || !m_failure.isEmpty(); });
        if (!m_failure.isEmpty() || m_answeredNanos < 0)
            return {-1, -1};
        return {m_answeredNanos, m_verifiedNanos};
    }

private:
    void sendNext()
    {
        if (m_sent == ChunkCount)
            return;
        m_socket->write(m_frames.at(m_sent));
        // Sent frames are not needed again; the socket keeps its own copy.
        m_frames[m_sent] = QByteArray();
        ++m_sent;
    }

    void onReadyRead()
    {
        m_buffer.append(m_socket->readAll());
        DataFrameReader reader(&m_buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next()) {
            const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(frame.payload()));
            if (message)
                onMessage(*message);
        }
    }

    void onMessage(const NetworkMessage &message)
    {
        switch (message.type().value()) {
        case NetworkMessageType::HandshakeResponse:
            m_socket->write(loginFrame(TlsUploadUserId));
            break;
        case NetworkMessageType::LoginResponse:
            if (static_cast<const LoginResponse &>(message).status() == LoginResponseStatus::Success)
                m_isLoggedIn = true;
            else
                m_failure = QStringLiteral("login refused");
            break;
        case NetworkMessageType::AppendAttachmentChunkResponse: {
            const auto &answer = static_cast<const AppendAttachmentChunkResponse &>(message);
            if (answer.chunkError() != AppendAttachmentChunkError::NoError) {
                m_failure = QStringLiteral("chunk refused: ") + answer.chunkError().name();
                return;
            }
            if (++m_answered == ChunkCount)
                m_answeredNanos = m_clock.nsecsElapsed();
            sendNext();
            break;
        }
        case NetworkMessageType::AttachmentUpdatedEvent: {
            const Attachment &attachment = static_cast<const AttachmentUpdatedEvent &>(message).attachment();
            if (attachment.attachmentId() != m_attachmentId)
                return;
            if (attachment.attachmentState() == AttachmentState::ReadyForDownloadFromServerToClient)
                m_verifiedNanos = m_clock.nsecsElapsed();
            else if (attachment.attachmentState() != AttachmentState::ChecksumVerificationOnServerSideInProgress)
                m_failure = QStringLiteral("attachment state ") + attachment.attachmentState().name();
            break;
        }
        case NetworkMessageType::ServerErrorEvent:
            m_failure = QStringLiteral("request not served");
            break;
        default:
            break; // progress and session events
        }
    }

    std::unique_ptr<ServerProgram> m_program;
    QSslSocket *m_socket = nullptr;
    QByteArray m_buffer;
    QList<QByteArray> m_frames;
    QElapsedTimer m_clock;
    qint64 m_attachmentId = 0;
    qint64 m_sent = 0;
    qint64 m_answered = 0;
    qint64 m_answeredNanos = -1;
    qint64 m_verifiedNanos = -1;
    bool m_isLoggedIn = false;
    QString m_failure;
};

TlsUploadServer &tlsUploadServer()
{
    static TlsUploadServer server;
    return server;
}

// The chunk road's rate until verification, for the summary.
double &chunksVerifiedBytesPerSecond()
{
    static double rate = 0;
    return rate;
}

void BM_TlsUploadAnswered(benchmark::State &state)
{
    TlsUploadServer &server = tlsUploadServer();
    if (!server.isReady()) {
        state.SkipWithError(qPrintable(QStringLiteral("no logged-in client: ") + server.failure()));
        return;
    }
    qint64 verifiedNanos = 0;
    for (auto _ : state) {
        const auto [answered, verified] = server.upload();
        if (answered < 0) {
            state.SkipWithError(qPrintable(server.failure()));
            return;
        }
        state.SetIterationTime(double(answered) / 1e9);
        verifiedNanos += verified;
    }
    chunksVerifiedBytesPerSecond() = double(FileSize) * double(state.iterations()) / (double(verifiedNanos) / 1e9);
    state.counters["verified_MBps"] = benchmark::Counter(chunksVerifiedBytesPerSecond() / 1e6);
    state.SetItemsProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_TlsUploadAnswered)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same bytes sent by a client on a thread of its own over plain
// loopback TCP and written by the receiver into a new file, 1 MiB writes
// flushed: no protocol, no TLS, no hash.
void BM_RawLoopbackCopy(benchmark::State &state)
{
    const QString path = tlsUploadFolder().filePath(QStringLiteral("raw.bin"));
    for (auto _ : state) {
        QTcpServer listener;
        if (!listener.listen(QHostAddress::LocalHost, 0)) {
            state.SkipWithError("no listener");
            return;
        }
        QFile::remove(path);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            state.SkipWithError("The file was not opened");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        std::thread sender([port = listener.serverPort()] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (!socket.waitForConnected(10000))
                return;
            for (const QByteArray &chunk : chunks()) {
                socket.write(chunk);
                while (socket.bytesToWrite() > 4 * ChunkSize && socket.waitForBytesWritten(10000)) {
                }
            }
            while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(10000)) {
            }
            socket.disconnectFromHost();
            if (socket.state() != QAbstractSocket::UnconnectedState)
                socket.waitForDisconnected(10000);
        });
        qint64 written = 0;
        if (listener.waitForNewConnection(10000)) {
            QTcpSocket *in = listener.nextPendingConnection();
            QByteArray pending;
            while (written < FileSize && (in->bytesAvailable() > 0 || in->waitForReadyRead(10000))) {
                pending += in->readAll();
                // Written chunks leave the front once per read: removing
                // each one moved all the rest, which grows with the lag.
                qsizetype taken = 0;
                for (qsizetype left = pending.size(); left >= ChunkSize || (left > 0 && written + left == FileSize);
                     left = pending.size() - taken) {
                    const qint64 size = std::min<qint64>(ChunkSize, left);
                    if (out.write(pending.constData() + taken, size) != size || !out.flush())
                        break;
                    written += size;
                    taken += size;
                }
                pending.remove(0, taken);
            }
        }
        out.close();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        sender.join();
        if (written != FileSize) {
            state.SkipWithError("not all bytes arrived");
            return;
        }
    }
    QFile::remove(path);
    state.SetItemsProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_RawLoopbackCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The files of a multipart share-files POST: the upload and its JSON part.
QString shareUploadFile()
{
    return tlsUploadFolder().filePath(QStringLiteral("share.bin"));
}

QString shareUploadJson()
{
    return tlsUploadFolder().filePath(QStringLiteral("share.json"));
}

bool writeShareUploadFiles()
{
    QFile text(shareUploadJson());
    return writeFlushed(shareUploadFile()) && text.open(QIODevice::WriteOnly)
           && text.write(R"({"content": "shared"})") > 0;
}

// curl posts the file with a JSON part into the uploader's room; its
// standard output is the HTTP status.
void startShareUpload(QProcess *curl, quint16 port)
{
    const QString url =
        QStringLiteral("https://127.0.0.1:%1/api/v1/share-files?roomId=%2").arg(port).arg(TlsUploadRoomId);
    curl->start(QStringLiteral("curl"),
                {QStringLiteral("-sS"), QStringLiteral("-k"), QStringLiteral("--max-time"), QStringLiteral("600"),
                 QStringLiteral("-o"), QStringLiteral("/dev/stderr"), QStringLiteral("-w"), QStringLiteral("%{http_code}"),
                 QStringLiteral("-u"), userNameOf(TlsUploadUserId) + QLatin1Char(':') + QLatin1String(Password),
                 QStringLiteral("-F"), QStringLiteral("json=<%1;type=application/json").arg(shareUploadJson()),
                 QStringLiteral("-F"), QStringLiteral("file=@%1;filename=upload.bin").arg(shareUploadFile()), url});
}

// Empty when curl's upload was answered 200.
QString shareUploadFailure(QProcess *curl, bool finished)
{
    const QByteArray status = curl->readAllStandardOutput();
    if (finished && status == "200")
        return QString();
    return QStringLiteral("upload refused: HTTP %1 %2")
        .arg(QString::fromLatin1(status), QString::fromLocal8Bit(curl->readAllStandardError()));
}

// The file as one multipart POST of share-files by curl over TLS, with a
// JSON part, into the uploader's room: the server answers once the copy
// of the upload is stored and verified.
void BM_MultipartShareUpload(benchmark::State &state)
{
    TlsUploadServer &server = tlsUploadServer();
    if (!server.isReady()) {
        state.SkipWithError(qPrintable(QStringLiteral("no server: ") + server.failure()));
        return;
    }
    if (!writeShareUploadFiles()) {
        state.SkipWithError("The upload's files were not written");
        return;
    }
    for (auto _ : state) {
        QProcess curl;
        QElapsedTimer clock;
        clock.start();
        startShareUpload(&curl, server.port());
        const QString failure = shareUploadFailure(&curl, curl.waitForFinished(660000));
        if (!failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    QFile::remove(shareUploadFile());
    state.SetItemsProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_MultipartShareUpload)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Another logged-in connection of the uploader that pings the server, one
// ping at a time, and keeps each round trip.
class TlsPingClient
{
public:
    explicit TlsPingClient(quint16 port)
        : m_socket(connectClientSocket(nullptr, port))
    {
        m_next.setSingleShot(true);
        m_next.setInterval(TlsPingIntervalMs);
        QObject::connect(&m_next, &QTimer::timeout, m_socket, [this] { ping(); });
        QObject::connect(m_socket, &QSslSocket::readyRead, m_socket, [this] { onReadyRead(); });
        waitUntil(QDeadlineTimer(30000), [this] { return m_isLoggedIn; });
    }
    ~TlsPingClient() { delete m_socket; }

    bool isReady() const { return m_isLoggedIn; }

    void start()
    {
        m_isPinging = true;
        ping();
    }
    // The round trips since the last call, in nanoseconds; the ping in
    // flight, if any, counts for the next ones.
    QList<qint64> takeRoundTrips() { return std::exchange(m_roundTrips, {}); }
    void stop()
    {
        m_isPinging = false;
        m_next.stop();
    }

private:
    void ping()
    {
        if (!m_isPinging || m_isInFlight)
            return;
        m_isInFlight = true;
        m_clock.start();
        m_socket->write(frameOf(TcpPingRequest(++m_requestId, QDateTime::currentMSecsSinceEpoch(), 0)));
    }

    void onReadyRead()
    {
        m_buffer.append(m_socket->readAll());
        DataFrameReader reader(&m_buffer, DataFrame::DefaultMaxDataLength);
        for (DataFrame frame = reader.next(); !frame.isNull(); frame = reader.next()) {
            switch (messageTypeOf(frame.payload())) {
            case NetworkMessageType::HandshakeResponse:
                m_socket->write(loginFrame(TlsUploadUserId));
                break;
            case NetworkMessageType::LoginResponse:
                m_isLoggedIn = true;
                break;
            case NetworkMessageType::TcpPingResponse:
                m_roundTrips.append(m_clock.nsecsElapsed());
                m_isInFlight = false;
                if (m_isPinging)
                    m_next.start();
                break;
            default:
                break; // the uploads' events
            }
        }
    }

    QSslSocket *m_socket;
    QTimer m_next;
    QByteArray m_buffer;
    QElapsedTimer m_clock;
    QList<qint64> m_roundTrips;
    qint32 m_requestId = 0;
    bool m_isLoggedIn = false;
    bool m_isPinging = false;
    bool m_isInFlight = false;
};

struct PingFigures
{
    double p50 = 0;
    double p99 = 0;
    double max = 0;
    qsizetype count = 0;
};

PingFigures pingFiguresOf(const QList<qint64> &nanos)
{
    return {percentileMillis(nanos, 0.5), percentileMillis(nanos, 0.99), percentileMillis(nanos, 1.0),
            nanos.size()};
}

// The round trips of the last run, idle and during the upload, for the
// summary: each pinger's.
QList<std::pair<PingFigures, PingFigures>> &pingsIdleAndDuringUpload()
{
    static QList<std::pair<PingFigures, PingFigures>> figures;
    return figures;
}

// The pinger with the highest p99 during the upload.
std::pair<PingFigures, PingFigures> worstPings()
{
    std::pair<PingFigures, PingFigures> worst;
    for (const auto &figures : std::as_const(pingsIdleAndDuringUpload())) {
        if (figures.second.p99 >= worst.second.p99)
            worst = figures;
    }
    return worst;
}

// The pinging clients, made, served and deleted in a thread of their own.
class TlsPingThread : public QThread
{
public:
    using Pingers = std::vector<std::unique_ptr<TlsPingClient>>;

    TlsPingThread(quint16 port, int count)
        : m_port(port)
        , m_count(count)
    {
    }
    ~TlsPingThread() override
    {
        quit();
        wait();
    }

    // False when a client did not log in.
    bool startPingers()
    {
        start();
        m_ready.acquire();
        return m_isReady;
    }
    // Runs what in the thread, with its clients, and waits for it.
    void call(const std::function<void(Pingers &)> &what)
    {
        QMetaObject::invokeMethod(m_context, [this, &what] { what(m_pingers); }, Qt::BlockingQueuedConnection);
    }

protected:
    void run() override
    {
        QObject context;
        m_context = &context;
        m_isReady = true;
        for (int i = 0; i < m_count && m_isReady; ++i) {
            m_pingers.push_back(std::make_unique<TlsPingClient>(m_port));
            m_isReady = m_pingers.back()->isReady();
        }
        m_ready.release();
        exec();
        m_pingers.clear();
    }

private:
    const quint16 m_port;
    const int m_count;
    QObject *m_context = nullptr;
    Pingers m_pingers;
    QSemaphore m_ready;
    bool m_isReady = false;
};

void BM_PingDuringMultipartUpload(benchmark::State &state)
{
    TlsUploadServer &server = tlsUploadServer();
    if (!server.isReady()) {
        state.SkipWithError(qPrintable(QStringLiteral("no server: ") + server.failure()));
        return;
    }
    TlsPingThread pingThread(server.port(), tlsPingerCount());
    if (!pingThread.startPingers()) {
        state.SkipWithError("no pinging client");
        return;
    }
    if (!writeShareUploadFiles()) {
        state.SkipWithError("no upload files");
        return;
    }
    for (auto _ : state) {
        pingThread.call([](TlsPingThread::Pingers &pingers) {
            for (const auto &pinger : pingers)
                pinger->start();
        });
        waitUntil(QDeadlineTimer(TlsPingIdleMs), [] { return false; });
        QList<QList<qint64>> idleRoundTrips;
        pingThread.call([&idleRoundTrips](TlsPingThread::Pingers &pingers) {
            for (const auto &pinger : pingers)
                idleRoundTrips.append(pinger->takeRoundTrips());
        });
        QProcess curl;
        startShareUpload(&curl, server.port());
        waitUntil(QDeadlineTimer(660000), [&curl] { return curl.state() == QProcess::NotRunning; });
        pingsIdleAndDuringUpload().clear();
        pingThread.call([&idleRoundTrips](TlsPingThread::Pingers &pingers) {
            for (qsizetype i = 0; i < qsizetype(pingers.size()); ++i) {
                pingsIdleAndDuringUpload().append(
                    {pingFiguresOf(idleRoundTrips.at(i)), pingFiguresOf(pingers.at(i)->takeRoundTrips())});
                pingers.at(i)->stop();
            }
        });
        const QString failure = shareUploadFailure(&curl, curl.state() == QProcess::NotRunning);
        if (!failure.isEmpty()) {
            state.SkipWithError(qPrintable(failure));
            return;
        }
    }
    QFile::remove(shareUploadFile());
    const auto &[idle, upload] = worstPings();
    state.counters["idle_p99_ms"] = idle.p99;
    state.counters["upload_p99_ms"] = upload.p99;
    state.counters["upload_max_ms"] = upload.max;
}
BENCHMARK(BM_PingDuringMultipartUpload)->Unit(benchmark::kMillisecond)->Iterations(1);

// The server's writes: 1 MiB each, unbuffered and flushed, into a new file.
void BM_TlsUploadDiskWrite(benchmark::State &state)
{
    const QString path = tlsUploadFolder().filePath(QStringLiteral("plain.bin"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        if (!writeFlushed(path)) {
            state.SkipWithError("The file was not written");
            return;
        }
    }
    QFile::remove(path);
    state.SetItemsProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_TlsUploadDiskWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_TlsUploadSha1(benchmark::State &state)
{
    QByteArray digest;
    for (auto _ : state) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QByteArray &chunk : chunks())
            hash.addData(chunk);
        digest = hash.result();
        benchmark::DoNotOptimize(digest);
    }
    state.SetItemsProcessed(state.iterations() * FileSize);
}
BENCHMARK(BM_TlsUploadSha1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QFile loadAverage(QStringLiteral("/proc/loadavg"));
    if (loadAverage.open(QIODevice::ReadOnly))
        std::printf("load average before the run: %s", loadAverage.readAll().constData());
    for (const QString &argument : app.arguments()) {
        if (argument.startsWith(QLatin1String("--pingers=")))
            tlsPingerCount() = std::max(1, argument.mid(10).toInt());
    }
    placeServerAndClients();
    chunks();
    benchmark::Initialize(&argc, argv);
    RateKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double upload = reporter.rate("BM_TlsUploadAnswered/iterations:1/manual_time");
    const double disk = reporter.rate("BM_TlsUploadDiskWrite/iterations:1/real_time");
    const double sha1 = reporter.rate("BM_TlsUploadSha1/iterations:1/real_time");
    const double raw = reporter.rate("BM_RawLoopbackCopy/iterations:1/manual_time");
    const double multipart = reporter.rate("BM_MultipartShareUpload/iterations:1/manual_time");
    const double chunksVerified = chunksVerifiedBytesPerSecond();
    if (raw > 0 && multipart > 0 && chunksVerified > 0)
        std::printf("256 MiB until verified: raw loopback copy %.0f MB/s; chunk requests over TLS %.0f MB/s (%.3f of "
                    "raw); multipart share-files over TLS %.0f MB/s (%.3f of raw)\n",
                    raw / 1e6, chunksVerified / 1e6, chunksVerified / raw, multipart / 1e6, multipart / raw);
    const auto printPings = [](const char *who, const std::pair<PingFigures, PingFigures> &figures) {
        const auto &[idle, during] = figures;
        if (idle.count > 0 && during.count > 0)
            std::printf("ping of %s, one at a time %d ms apart: idle p50 %.2f p99 %.2f max %.2f ms (%lld); "
                        "during a 256 MiB multipart upload p50 %.2f p99 %.2f max %.2f ms (%lld); p99 ratio %.1f\n",
                        who, TlsPingIntervalMs, idle.p50, idle.p99, idle.max, static_cast<long long>(idle.count),
                        during.p50, during.p99, during.max, static_cast<long long>(during.count),
                        during.p99 / idle.p99);
    };
    if (pingsIdleAndDuringUpload().size() > 1) {
        for (const auto &figures : std::as_const(pingsIdleAndDuringUpload()))
            printPings("one of the pinging clients", figures);
        printPings("the worst of the pinging clients", worstPings());
    } else {
        printPings("another client", worstPings());
    }
    if (upload > 0 && disk > 0 && sha1 > 0) {
        const double bound = std::min(disk, sha1);
        std::printf("256 MiB upload over TLS: %.0f MB/s to the last answer; disk write %.0f MB/s, SHA-1 %.0f MB/s; "
                    "upload / min(disk write, SHA-1) = %.3f\n",
                    upload / 1e6, disk / 1e6, sha1 / 1e6, upload / bound);
    }
    return 0;
}
