#include "CorvanServerProgram.h"
#include "FlushControl.h"

#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreatePublicRoomResponse.h"
#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/CreateTextMessageResponse.h"
#include "client_server_protocol/DataSyncRequiredEvent.h"
#include "client_server_protocol/DeleteUserSessionRequest.h"
#include "client_server_protocol/ImportUsersRequest.h"
#include "client_server_protocol/RenamePublicRoomRequest.h"
#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"
#include "client_server_protocol/TextMessageCreatedEvent.h"
#include "client_server_protocol/TextMessageUpdatedEvent.h"
#include "client_server_protocol/UserSessionDeletedEvent.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <functional>

using namespace client_server_protocol;

namespace {

constexpr char FlushTestRootPassword[] = "Root-pass-1";

// The answer to the room's creation among the payloads, null when none is.
std::shared_ptr<CreatePublicRoomResponse> flushTestAnswerIn(const QList<QByteArray> &payloads)
{
    for (const QByteArray &payload : payloads) {
        const std::shared_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
        if (auto answer = std::dynamic_pointer_cast<CreatePublicRoomResponse>(message))
            return answer;
    }
    return nullptr;
}

// Whether one of the payloads is a message of the class.
template<typename Message>
bool flushTestHasMessage(const QList<QByteArray> &payloads)
{
    for (const QByteArray &payload : payloads) {
        const std::shared_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
        if (std::dynamic_pointer_cast<Message>(message))
            return true;
    }
    return false;
}

// Whether the process has taken the signals sent to it: none pending.
bool flushTestWaitForSignalsTaken(qint64 processId)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(processId));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = status.readAll();
        static const QRegularExpression pending(QStringLiteral("^(SigPnd|ShdPnd):\\s*0*[1-9a-f]"),
                                                QRegularExpression::MultilineOption);
        if (!pending.match(QString::fromLatin1(text)).hasMatch())
            return true;
        QTest::qWait(20);
    }
    return false;
}

// curl on the program's web API, the certificate not checked; standard
// output is the answer's body, then its status on a line of its own.
std::unique_ptr<QProcess> flushTestStartCurl(quint16 port, const QString &path, const QStringList &arguments)
{
    auto curl = std::make_unique<QProcess>();
    curl->start(QStringLiteral("curl"),
                QStringList{QStringLiteral("-sSk"), QStringLiteral("--max-time"), QStringLiteral("30"),
                            QStringLiteral("-w"), QStringLiteral("%{http_code}\n")}
                    + arguments + QStringList{QStringLiteral("https://127.0.0.1:%1/api/v1/").arg(port) + path});
    return curl;
}

// The status of a curl call that ended, -1 for a connection that ended
// without one; 0 while it runs.
int flushTestCurlStatus(QProcess &curl)
{
    if (curl.state() != QProcess::NotRunning)
        return 0;
    const QByteArray out = curl.readAllStandardOutput();
    const int status = out.left(out.lastIndexOf('\n')).right(3).toInt();
    return status > 0 ? status : -1;
}

// The program on its first start with what the roads need: two binary
// clients of the administrator (the writer and another device of his), a
// web session of his, a room with one message of his.
struct FlushTestWorld
{
    std::unique_ptr<CorvanServerProgram> program;
    std::unique_ptr<TlsTestClient> writer;
    std::unique_ptr<TlsTestClient> otherDevice;
    QString webSession;
    qint64 roomId = 0;
    qint64 textMessageId = 0;
    qint32 nextRequestId = 10;
    QString uploadPath;

    QStringList bearer() const
    {
        return {QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + webSession};
    }
    CreateTextMessageRequest textMessageRequest(const QString &text)
    {
        return CreateTextMessageRequest(++nextRequestId, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                        text, QByteArray());
    }
};

// How a road's write is reported: once as success, or as a failure, or
// not yet.
struct FlushTestReport
{
    std::function<bool()> isSuccess;
    // Null where a failure shows only as silence.
    std::function<bool()> isFailure;
};

} // namespace

// The program with its flushes to disk held back or failing (a library
// preloaded in front of fsync and fdatasync): a write is answered only once
// the flush that stores it is done, and a failed flush is never answered
// as success, whatever the program did since it started: written from its
// command line (an administrator created, a password changed), saved its
// cache at a clean stop, imported users.
class CorvanServerFlushTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage")); }

    // The program running as the start asks for, and a client logged in as
    // its administrator; what came before the write is answered.
    static std::unique_ptr<TlsTestClient> startProgram(const QString &start, const QString &storageDir,
                                                       const FlushControl &flushes,
                                                       std::unique_ptr<CorvanServerProgram> *program)
    {
        const QProcessEnvironment environment = flushes.environment();
        QString userName = QStringLiteral("admin");
        QString password;
        if (start == QLatin1String("create admin")) {
            *program = std::make_unique<CorvanServerProgram>(
                storageDir,
                QStringList{QStringLiteral("--create-admin"), QStringLiteral("--username"), QStringLiteral("root"),
                            QStringLiteral("--password"), QString::fromLatin1(FlushTestRootPassword)},
                environment);
            userName = QStringLiteral("root");
            password = QString::fromLatin1(FlushTestRootPassword);
        } else {
            *program = std::make_unique<CorvanServerProgram>(storageDir, QStringList(), environment);
            password = (*program)->waitForAdminPassword();
        }
        if (password.isEmpty() || !(*program)->waitUntilListening())
            return nullptr;
        if (start == QLatin1String("restart") || start == QLatin1String("change password")) {
            // A clean stop saves the cache, which the next start reads and drops.
            if ((*program)->stop(SIGTERM) != 0)
                return nullptr;
            QStringList arguments;
            if (start == QLatin1String("change password")) {
                password = QString::fromLatin1(FlushTestRootPassword);
                arguments = QStringList{QStringLiteral("--change-password"), QStringLiteral("--username"),
                                        userName, QStringLiteral("--password"), password};
            }
            *program = std::make_unique<CorvanServerProgram>(storageDir, arguments, environment);
            if (!(*program)->waitUntilListening())
                return nullptr;
        }
        std::unique_ptr<TlsTestClient> client = adminClientOf((*program)->port(), password, userName);
        if (client && start == QLatin1String("import")) {
            const QList<UserToImport> records{
                UserToImport(QStringLiteral("imported"), QStringLiteral("Imported-1"), UserStatus::Active, true,
                             UserProperties(), {}, {})};
            const auto imported = exchangeWithProgram<ImportUsersResponse>(*client, ImportUsersRequest(3, records));
            if (!imported || imported->error().errorCode() != ResponseErrorCode::NoError)
                return nullptr;
        }
        return client;
    }

    // False, with the program's output, when a step failed.
    bool setUpWorld(const FlushControl &flushes, const QStringList &arguments, FlushTestWorld *world)
    {
        world->program = std::make_unique<CorvanServerProgram>(storageDir(), arguments, flushes.environment());
        const QString password = world->program->waitForAdminPassword();
        if (password.isEmpty() || !world->program->waitUntilListening())
            return false;
        const quint16 port = world->program->port();
        world->writer = adminClientOf(port, password);
        world->otherDevice = adminClientOf(port, password);
        if (!world->writer || !world->otherDevice)
            return false;
        const auto room = exchangeWithProgram<CreatePublicRoomResponse>(
            *world->writer, createPublicRoomRequest(++world->nextRequestId, QStringLiteral("durable")));
        if (!room || room->createdRoomId() <= 0)
            return false;
        world->roomId = room->createdRoomId();
        const auto message = exchangeWithProgram<CreateTextMessageResponse>(
            *world->writer, world->textMessageRequest(QStringLiteral("first")));
        if (!message || message->createdTextMessageId() <= 0)
            return false;
        world->textMessageId = message->createdTextMessageId();
        const std::unique_ptr<QProcess> login = flushTestStartCurl(
            port, QStringLiteral("login"),
            {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
             QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(password)});
        if (!login->waitForFinished(40000))
            return false;
        const QByteArray out = login->readAllStandardOutput();
        world->webSession = QJsonDocument::fromJson(out.left(out.lastIndexOf('}') + 1))
                                .object()
                                .value(QLatin1String("userSessionId"))
                                .toString();
        world->uploadPath = m_dir.filePath(QStringLiteral("upload.txt"));
        QFile upload(world->uploadPath);
        if (world->webSession.isEmpty() || !upload.open(QIODevice::WriteOnly) || upload.write("shared") != 6)
            return false;
        // What the set-up wrote is on disk, and its events have arrived.
        QTest::qWait(300);
        world->writer->takePayloads();
        world->otherDevice->takePayloads();
        return true;
    }

    // Makes the road's write and tells how it is reported.
    static FlushTestReport startRoad(const QString &road, FlushTestWorld *world, QWebSocket *events,
                                     std::unique_ptr<QProcess> *curl)
    {
        const quint16 port = world->program->port();
        const auto otherDeviceHears = [world](auto isMessage) {
            return FlushTestReport{[world, isMessage, heard = std::make_shared<bool>(false)] {
                                       *heard = *heard || isMessage(world->otherDevice->takePayloads());
                                       return *heard;
                                   },
                                   nullptr};
        };
        if (road == QLatin1String("message to another device")) {
            world->writer->sendPayload(world->textMessageRequest(QStringLiteral("second")).toByteArray(false));
            return otherDeviceHears(&flushTestHasMessage<TextMessageCreatedEvent>);
        }
        if (road == QLatin1String("read mark to another device")) {
            world->writer->sendPayload(
                SetTextMessagesReadTimestampsRequest(++world->nextRequestId, {world->textMessageId}, {})
                    .toByteArray(false));
            return otherDeviceHears(&flushTestHasMessage<TextMessageUpdatedEvent>);
        }
        if (road == QLatin1String("room change to another device")) {
            ArgList args;
            args.appendInt32(++world->nextRequestId);
            args.appendInt64(world->roomId);
            args.appendString(QStringLiteral("renamed"));
            world->writer->sendPayload(RenamePublicRoomRequest::fromArgs(args).toByteArray(false));
            return otherDeviceHears(&flushTestHasMessage<DataSyncRequiredEvent>);
        }
        if (road == QLatin1String("web session ended by another device")) {
            const QByteArray hash =
                NetworkMessage::userSessionIdHash(QByteArray::fromHex(world->webSession.toLatin1()));
            world->writer->sendPayload(DeleteUserSessionRequest(++world->nextRequestId, hash).toByteArray(false));
            auto answer = std::make_shared<std::shared_ptr<DeleteUserSessionResponse>>();
            const auto take = [world, answer] {
                for (const QByteArray &payload : world->writer->takePayloads()) {
                    const std::shared_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(payload));
                    if (auto found = std::dynamic_pointer_cast<DeleteUserSessionResponse>(message))
                        *answer = found;
                }
                return *answer ? (*answer)->error().errorCode() == ResponseErrorCode::NoError : false;
            };
            // Refused, or left unanswered by a closed connection.
            return FlushTestReport{take, [world, answer, take] {
                                       return (!take() && *answer) || !world->writer->isConnected();
                                   }};
        }
        if (road == QLatin1String("web session expiry to another device")) {
            // A write of the expiry's timer, not of a request.
            return otherDeviceHears(&flushTestHasMessage<UserSessionDeletedEvent>);
        }
        if (road == QLatin1String("message to an event socket")) {
            auto frames = std::make_shared<int>(0);
            QObject::connect(events, &QWebSocket::textMessageReceived, events, [frames] { ++*frames; });
            world->writer->sendPayload(world->textMessageRequest(QStringLiteral("second")).toByteArray(false));
            return FlushTestReport{[frames] { return *frames > 0; }, nullptr};
        }
        QStringList arguments = world->bearer() << QStringLiteral("-X");
        QString path;
        if (road == QLatin1String("web post")) {
            arguments << QStringLiteral("POST") << QStringLiteral("--data-binary")
                      << QStringLiteral("{\"content\": \"web\"}");
            path = QStringLiteral("rooms/%1/messages").arg(world->roomId);
        } else if (road == QLatin1String("web reply")) {
            arguments << QStringLiteral("POST") << QStringLiteral("--data-binary")
                      << QStringLiteral("{\"content\": \"re\"}");
            path = QStringLiteral("messages/%1/comments").arg(world->textMessageId);
        } else if (road == QLatin1String("web read mark")) {
            arguments << QStringLiteral("POST");
            path = QStringLiteral("messages/%1/read").arg(world->textMessageId);
        } else if (road == QLatin1String("web delete")) {
            arguments << QStringLiteral("DELETE");
            path = QStringLiteral("messages/%1").arg(world->textMessageId);
        } else if (road == QLatin1String("web share files")) {
            arguments << QStringLiteral("POST") << QStringLiteral("-F")
                      << QStringLiteral("json={\"content\": \"files\"};type=application/json") << QStringLiteral("-F")
                      << QStringLiteral("file=@") + world->uploadPath;
            path = QStringLiteral("share-files?roomId=%1").arg(world->roomId);
        } else {
            arguments << QStringLiteral("POST");
            path = QStringLiteral("logout");
        }
        *curl = flushTestStartCurl(port, path, arguments);
        QProcess *process = curl->get();
        auto status = std::make_shared<int>(0);
        const auto settle = [process, status] {
            if (*status == 0)
                *status = flushTestCurlStatus(*process);
            return *status;
        };
        return FlushTestReport{[settle] { return settle() / 100 == 2; },
                               [settle] { return settle() != 0 && settle() / 100 != 2; }};
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cleanup() { QDir(storageDir()).removeRecursively(); }

    void writeIsAnsweredAfterItsFlush_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("isFlushFailing");
        for (const char *start : {"first start", "create admin", "restart", "change password", "import"}) {
            QTest::addRow("%s, flush held", start) << QString::fromLatin1(start) << false;
            QTest::addRow("%s, flush failing", start) << QString::fromLatin1(start) << true;
        }
    }

    void writeIsAnsweredAfterItsFlush()
    {
        QFETCH(QString, start);
        QFETCH(bool, isFlushFailing);
        FlushControl flushes(m_dir.path());
        std::unique_ptr<CorvanServerProgram> program;
        const std::unique_ptr<TlsTestClient> client = startProgram(start, storageDir(), flushes, &program);
        QVERIFY2(client, qPrintable(program ? program->output() : QString()));
        // What the start wrote is on disk before the room is asked for.
        QTest::qWait(200);
        client->takePayloads();

        const CreatePublicRoomRequest request = createPublicRoomRequest(10, QStringLiteral("durable"));
        if (isFlushFailing) {
            QVERIFY(flushes.setMode(FlushControl::Fail));
            const auto answer = exchangeWithProgram<CreatePublicRoomResponse>(*client, request);
            // Either a failure, or the connection closed without an answer.
            QVERIFY2(!answer || answer->error().errorCode() != ResponseErrorCode::NoError,
                     qPrintable(answer->toString()));
            QVERIFY(flushes.setMode(FlushControl::Pass));
            return;
        }

        QVERIFY(flushes.setMode(FlushControl::Hold));
        const int heldBefore = flushes.heldCount();
        client->sendPayload(request.toByteArray(false));
        QVERIFY(flushes.waitForHeld(heldBefore + 1));
        // Room for an answer that does not wait for the flush to arrive.
        QTest::qWait(300);
        QList<QByteArray> received = client->takePayloads();
        QVERIFY2(!flushTestAnswerIn(received), "answered while its flush was held");

        QVERIFY(flushes.setMode(FlushControl::Pass));
        std::shared_ptr<CreatePublicRoomResponse> answer;
        while (!answer && client->waitForPayloads(1))
            answer = flushTestAnswerIn(client->takePayloads());
        QVERIFY(answer);
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::NoError);
    }

    // The administrator commands of the command line tell their outcome as
    // a request's answer: a success only once the write is on disk, a
    // failure when its flush fails. (A flush held from the start holds the
    // storage's opening, and one failing from the start fails it, so only
    // the failing flush of the database's log is shown here.)
    void administratorCommandIsToldAfterItsFlush_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("failure");
        QTest::newRow("create admin") << "--create-admin" << "root" << "Admin account created. Username: root"
                                      << "Failed to create user with admin rights. The account was not stored.";
        QTest::newRow("change password") << "--change-password" << "admin"
                                         << "Successfully updated password of user: admin"
                                         << "Failed to update user password. The new password was not stored.";
    }

    void administratorCommandIsToldAfterItsFlush()
    {
        QFETCH(QString, command);
        QFETCH(QString, userName);
        QFETCH(QString, success);
        QFETCH(QString, failure);
        FlushControl flushes(m_dir.path());
        {
            CorvanServerProgram first(storageDir(), QStringList(), flushes.environment());
            QVERIFY2(!first.waitForAdminPassword().isEmpty(), qPrintable(first.output()));
            QCOMPARE(first.stop(SIGTERM), 0);
        }

        QVERIFY(flushes.failFilesNamed(QStringLiteral("corvan_server_database_v9.db-wal")));
        CorvanServerProgram program(storageDir(),
                                    {command, QStringLiteral("--username"), userName, QStringLiteral("--password"),
                                     QString::fromLatin1(FlushTestRootPassword)},
                                    flushes.environment());
        QVERIFY2(program.waitFor(QRegularExpression(QRegularExpression::escape(failure))).hasMatch(),
                 qPrintable(program.output()));
        // The storage refuses writes after a failed flush until the next
        // start, the stop's own among them.
        QVERIFY(flushes.setMode(FlushControl::Pass));
        QCOMPARE(program.stop(SIGTERM), 1);
        QVERIFY2(!program.output().contains(success), qPrintable(program.output()));
    }

    // A stop signal that comes during the start ends the event loop at its
    // first turn, before the command's write is flushed and its outcome
    // heard; the stop flushes it and tells it. The database's flushes are
    // held until the signal is in, which holds the start at the storage's
    // opening.
    void administratorCommandStoppedBeforeItsFlushIsTold_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("told");
        QTest::newRow("create admin") << "--create-admin" << "root" << "Admin account created. Username: root";
        QTest::newRow("change password") << "--change-password" << "admin"
                                         << "Successfully updated password of user: admin";
    }

    void administratorCommandStoppedBeforeItsFlushIsTold()
    {
        QFETCH(QString, command);
        QFETCH(QString, userName);
        QFETCH(QString, told);
        FlushControl flushes(m_dir.path());
        {
            CorvanServerProgram first(storageDir(), QStringList(), flushes.environment());
            QVERIFY2(!first.waitForAdminPassword().isEmpty(), qPrintable(first.output()));
            QCOMPARE(first.stop(SIGTERM), 0);
        }

        const int heldBefore = flushes.heldCount();
        QVERIFY(flushes.holdFilesNamed(QStringLiteral("corvan_server_database_v9.db")));
        CorvanServerProgram program(storageDir(),
                                    {command, QStringLiteral("--username"), userName, QStringLiteral("--password"),
                                     QString::fromLatin1(FlushTestRootPassword)},
                                    flushes.environment());
        QVERIFY2(flushes.waitForHeld(heldBefore + 1), qPrintable(program.output()));
        program.sendSignal(SIGTERM);
        QVERIFY(flushTestWaitForSignalsTaken(program.process().processId()));
        QVERIFY(flushes.setMode(FlushControl::Pass));
        QCOMPARE(program.waitForExit(), 0);
        QVERIFY2(program.output().contains(told), qPrintable(program.output()));
        QVERIFY2(program.output().contains(QStringLiteral("Quitting")), qPrintable(program.output()));

        // What was told is what the next start finds.
        CorvanServerProgram next(storageDir(), QStringList(), flushes.environment());
        QVERIFY2(next.waitUntilListening(), qPrintable(next.output()));
        QVERIFY(adminClientOf(next.port(), QString::fromLatin1(FlushTestRootPassword), userName));
        QCOMPARE(next.stop(SIGTERM), 0);
    }

    // The web API's answers wait for their flush as well: a log-in stores
    // the session it answers with.
    void webAnswerIsSentAfterItsFlush_data()
    {
        QTest::addColumn<bool>("isFlushFailing");
        QTest::newRow("flush held") << false;
        QTest::newRow("flush failing") << true;
    }

    void webAnswerIsSentAfterItsFlush()
    {
        QFETCH(bool, isFlushFailing);
        FlushControl flushes(m_dir.path());
        CorvanServerProgram program(storageDir(), QStringList(), flushes.environment());
        const QString password = program.waitForAdminPassword();
        QVERIFY2(!password.isEmpty() && program.waitUntilListening(), qPrintable(program.output()));
        QTest::qWait(200);

        QVERIFY(flushes.setMode(isFlushFailing ? FlushControl::Fail : FlushControl::Hold));
        const int heldBefore = flushes.heldCount();
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-sSk"), QStringLiteral("-i"), QStringLiteral("--max-time"), QStringLiteral("30"),
                    QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                    QStringLiteral("{\"userName\": \"admin\", \"password\": \"%1\"}").arg(password),
                    QStringLiteral("https://127.0.0.1:%1/api/v1/login").arg(program.port())});
        if (!isFlushFailing) {
            QVERIFY(flushes.waitForHeld(heldBefore + 1));
            // Room for an answer that does not wait for the flush to arrive.
            QVERIFY2(!curl.waitForFinished(300), curl.readAllStandardOutput().constData());
            QVERIFY(flushes.setMode(FlushControl::Pass));
        }
        QVERIFY(curl.waitForFinished(40000));
        const QByteArray answer = curl.readAllStandardOutput();
        QVERIFY(flushes.setMode(FlushControl::Pass));
        if (isFlushFailing) {
            // A bare failure that ends the connection: no session, no cookie.
            QVERIFY2(answer.startsWith("HTTP/1.1 500"), answer.constData());
            QVERIFY2(answer.contains("Connection: close"), answer.constData());
            QVERIFY2(!answer.contains("CorvanUserSessionId") && !answer.contains("userSessionId"), answer.constData());
        } else {
            QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
        }
    }

    // After a failed flush, what is read before anything new is written may
    // be what the lost write left, which a power cut takes back: it is not
    // given out as stored. Here the web API reads the room's messages, the
    // lost one among them, with a session that heard nothing of the loss.
    void nothingOfALostWriteIsGivenOut()
    {
        FlushControl flushes(m_dir.path());
        FlushTestWorld world;
        QVERIFY2(setUpWorld(flushes, QStringList(), &world),
                 qPrintable(world.program ? world.program->output() : QString()));

        QVERIFY(flushes.setMode(FlushControl::Fail));
        const int failedBefore = flushes.failedCount();
        world.writer->sendPayload(world.textMessageRequest(QStringLiteral("lost words")).toByteArray(false));
        QVERIFY(flushes.waitForFailed(failedBefore + 1));
        QVERIFY(world.writer->waitForDisconnected());
        QVERIFY(flushes.setMode(FlushControl::Pass));

        const std::unique_ptr<QProcess> curl = flushTestStartCurl(
            world.program->port(), QStringLiteral("rooms/%1/messages").arg(world.roomId), world.bearer());
        QVERIFY(curl->waitForFinished(40000));
        const QByteArray out = curl->readAllStandardOutput();
        QVERIFY2(!out.contains("lost words"), out.constData());
        QVERIFY2(!out.endsWith("200\n"), out.constData());
    }

    // Every other road that tells of a write waits for its flush too: the
    // events of the writer's other devices and of event sockets, the web
    // API's answers, the end of a session, a session's expiry; a failed
    // flush reaches none of them as success.
    void everyRoadReportsAWriteAfterItsFlush_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("isFlushFailing");
        for (const char *road : {"message to another device", "read mark to another device",
                                 "room change to another device", "message to an event socket", "web post",
                                 "web reply", "web read mark", "web delete", "web share files", "web log-out",
                                 "web session ended by another device", "web session expiry to another device"}) {
            QTest::addRow("%s, flush held", road) << QString::fromLatin1(road) << false;
            QTest::addRow("%s, flush failing", road) << QString::fromLatin1(road) << true;
        }
    }

    void everyRoadReportsAWriteAfterItsFlush()
    {
        QFETCH(QString, road);
        QFETCH(bool, isFlushFailing);
        FlushControl flushes(m_dir.path());
        FlushTestWorld world;
        const QStringList arguments = road.contains(QLatin1String("expiry"))
                                          ? QStringList{QStringLiteral("--web-api-session-timeout"), QStringLiteral("3")}
                                          : QStringList();
        QVERIFY2(setUpWorld(flushes, arguments, &world),
                 qPrintable(world.program ? world.program->output() : QString()));
        QWebSocket events;
        if (road.contains(QLatin1String("event socket"))) {
            QSslConfiguration configuration = events.sslConfiguration();
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            events.setSslConfiguration(configuration);
            const QString url = QStringLiteral("wss://127.0.0.1:%1/api/v1/events").arg(world.program->port());
            QNetworkRequest upgrade{QUrl(url)};
            upgrade.setRawHeader("Cookie", "CorvanUserSessionId=" + world.webSession.toLatin1());
            events.open(upgrade);
            QVERIFY(QTest::qWaitFor([&] { return events.state() == QAbstractSocket::ConnectedState; }, 20000));
        }

        QVERIFY(flushes.setMode(isFlushFailing ? FlushControl::Fail : FlushControl::Hold));
        const int heldBefore = flushes.heldCount();
        const int failedBefore = flushes.failedCount();
        std::unique_ptr<QProcess> curl;
        const FlushTestReport report = startRoad(road, &world, &events, &curl);
        if (isFlushFailing) {
            QVERIFY(flushes.waitForFailed(failedBefore + 1));
            // Room for what the failure does not stop, a deferred event included.
            QTest::qWait(1000);
            if (report.isFailure)
                QVERIFY(QTest::qWaitFor([&] { return report.isSuccess() || report.isFailure(); }, 40000));
            QVERIFY(flushes.setMode(FlushControl::Pass));
            QVERIFY2(!report.isSuccess(), "a lost write reported as success");
            return;
        }
        QVERIFY(flushes.waitForHeld(heldBefore + 1));
        // Room for a report that does not wait for the flush to arrive.
        QTest::qWait(500);
        QVERIFY2(!report.isSuccess(), "reported while its flush was held");
        QVERIFY(flushes.setMode(FlushControl::Pass));
        QVERIFY(QTest::qWaitFor([&] { return report.isSuccess(); }, 40000));
    }

    // Each start makes the database's log anew, and SQLite flushes its name
    // to disk without heeding a failure: a start whose folder cannot be
    // flushed ends with status 1 rather than report every write stored in a
    // log that a power loss can take; the next start runs.
    void aStartWhoseFolderCannotBeFlushedEndsWithStatusOne()
    {
        const QStringList launcher =
            CorvanServerProgram::failingCallsLauncher(QDir(storageDir()).absolutePath(), QStringLiteral("fsync"));
        if (launcher.isEmpty())
            QSKIP("strace is needed to fail the flush of the folder");
        QVERIFY(QDir().mkpath(storageDir()));
        {
            CorvanServerProgram server(storageDir(), {},
                                       CorvanServerProgram::tracedEnvironment(QProcessEnvironment::systemEnvironment()),
                                       launcher);
            QCOMPARE(server.waitForExit(), 1);
            const QString output = server.output();
            QVERIFY2(output.contains(QStringLiteral("Cannot flush folder to disk: ") + QDir(storageDir()).absolutePath()),
                     qPrintable(output.right(3000)));
        }
        QVERIFY(!QFile::exists(storageDir() + QStringLiteral("/corvan_server_database_v9.db.lock")));
        CorvanServerProgram again(storageDir());
        QVERIFY2(!again.waitForAdminPassword().isEmpty(), qPrintable(again.output()));
        QVERIFY2(again.waitUntilListening(), qPrintable(again.output()));
        QCOMPARE(again.stop(SIGTERM), 0);
    }
};

QTEST_GUILESS_MAIN(CorvanServerFlushTest)
#include "CorvanServerFlushTest.moc"
