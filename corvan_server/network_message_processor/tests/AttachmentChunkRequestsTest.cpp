#include "ProcessorTestRequests.h"

#include "attachment/AppendAttachmentChunkOutcomeRouter.h"
#include "AttachmentDao.h"
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "DataFrame.h"
#include "EngineError.h"
#include "FileSizeLimit.h"
#include "NamedPipe.h"
#include "RequestHandlerFactories.h"

#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AppendAttachmentChunkResponse.h"
#include "client_server_protocol/AttachmentChunkRequest.h"
#include "client_server_protocol/AttachmentChunkResponse.h"
#include "client_server_protocol/AttachmentThumbnailRequest.h"
#include "client_server_protocol/AttachmentThumbnailResponse.h"
#include "client_server_protocol/SetAttachmentThumbnailRequest.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"

#include "TestApplication.h"
#include "ThreadPoolBlocker.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <memory>

#include <sqlite3.h>

using namespace client_server_protocol;
using namespace processor_test_requests;
using network_message_processor_impl::AppendAttachmentChunkOutcomeRouter;

namespace {

// A cut-short write leaves a chunk of this many bytes more waiting.
constexpr qint64 AttachmentChunkHeldBytes = 2097152;

std::shared_ptr<AppendAttachmentChunkRequest> attachmentChunk(qint32 requestId, qint64 attachmentId, qint64 offset,
                                                              const QByteArray &data)
{
    return clientRequestOf<AppendAttachmentChunkRequest>(requestId, attachmentId, offset, data);
}

// "requestId:attachmentId:error" of a chunk's answer.
QString attachmentChunkOutcome(const std::shared_ptr<AppendAttachmentChunkResponse> &answer)
{
    if (!answer)
        return QStringLiteral("none");
    return QStringLiteral("%1:%2:%3")
        .arg(answer->requestId())
        .arg(answer->attachmentId())
        .arg(answer->chunkError().name());
}

} // namespace

// Attachment chunks and thumbnails over real connections, on the engine over
// a fresh database with its files in a temporary folder. User 10 wrote
// message 100 and user 11 message 101 in public room 40, where both are
// members; user 13 is in no room.
class AttachmentChunkRequestsTest : public QObject, private RoomTestUsers
{
    Q_OBJECT

    static constexpr qint64 Room = 40;

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ProcessorTestServer> m_server;

    PermissionsFixture &data() { return m_server->data; }
    AttachmentFileStorage *files() { return AttachmentFileStorage::instance(&m_server->server); }
    AttachmentEngine *attachments() { return data().engine->attachmentEngine(); }
    qsizetype waitingHandlers() { return AppendAttachmentChunkOutcomeRouter::instance(files())->waitingCount(); }

    // Starts the chunk's handler as the web API does; its outcome is added
    // to the list when it comes.
    void start(const AppendAttachmentChunkRequest &request, qint64 requester, QStringList *answered)
    {
        RequestHandler *handler = m_server->processor->createRequestHandler(request, requester, QByteArray());
        QVERIFY(handler);
        QObject::connect(handler, &RequestHandler::responseCreated, m_server->processor, [answered](Response *response) {
            answered->append(attachmentChunkOutcome(
                std::shared_ptr<AppendAttachmentChunkResponse>(static_cast<AppendAttachmentChunkResponse *>(response))));
        });
        handler->startAndDeleteLater();
    }

    // Of the message 100 or 101, expecting the content's SHA-1.
    void addAttachment(qint64 attachmentId, AttachmentState state, const QByteArray &content, qint64 textMessageId = 100)
    {
        data().storage->attachmentDao()->insertAttachment(
            Attachment(attachmentId, textMessageId, Room, state, QStringLiteral("file.bin"), content.size(),
                       QCryptographicHash::hash(content, QCryptographicHash::Sha1), AttachmentProperties(), 1000,
                       1000));
    }
    AttachmentState stateOf(qint64 attachmentId)
    {
        return attachments()->findAttachmentByAttachmentId(attachmentId).attachmentState();
    }
    // Runs the SQL on another connection to the database, once the
    // server's writes so far are committed.
    bool execOnDatabase(const QByteArray &sql)
    {
        QCoreApplication::processEvents();
        sqlite3 *database = nullptr;
        const bool isDone = sqlite3_open(data().folder.filePath(QStringLiteral("corvan.db")).toUtf8().constData(),
                                         &database)
                                == SQLITE_OK
                            && sqlite3_exec(database, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(database);
        return isDone;
    }
    QByteArray fileOf(qint64 attachmentId)
    {
        QFile file(files()->filePath(attachmentId));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_server = std::make_unique<ProcessorTestServer>(m_folder->filePath(QStringLiteral("attachments")));
        RoomTestUsers::addTo(*m_server);
        data().addRoom(Room);
        data().addMember(Moderator, Room);
        data().addMember(Member, Room);
        data().addTextMessage(100, Moderator, Room);
        data().addTextMessage(101, Member, Room);
    }
    void cleanup() { m_server.reset(); }

    // Two chunks in a row against the attachment: the handler refuses what
    // is not being uploaded, the storage what does not fit, and a failed
    // chunk ends the upload.
    void appendChunks_data()
    {
        QTest::addColumn<qint8>("state");
        QTest::addColumn<qint64>("firstOffset");
        QTest::addColumn<QStringList>("outcomes");
        QTest::addColumn<QString>("finalState");
        QTest::addColumn<QByteArray>("file");

        const qint8 uploading = qint8(AttachmentState::UploadFromClientToServerInProgress);
        QTest::newRow("both fit") << uploading << qint64(0) << QStringList{"5:200:NoError", "6:200:NoError"}
                                  << "ReadyForDownloadFromServerToClient" << QByteArray("abcdef");
        QTest::newRow("checksum not set yet")
            << qint8(AttachmentState::Initial) << qint64(0)
            << QStringList{"5:200:WrongAttachmentStateError", "6:200:WrongAttachmentStateError"} << "Initial"
            << QByteArray("<no file>");
        QTest::newRow("wrong offset, then refused")
            << uploading << qint64(3) << QStringList{"5:200:WrongChunkOffsetError", "6:200:WrongAttachmentStateError"}
            << "UploadFromClientToServerFailed" << QByteArray();
    }
    void appendChunks()
    {
        QFETCH(qint8, state);
        QFETCH(qint64, firstOffset);
        QFETCH(QStringList, outcomes);
        QFETCH(QString, finalState);
        QFETCH(QByteArray, file);

        addAttachment(200, AttachmentState::fromInt(state), "abcdef");
        ProcessorTestClient client = loggedIn(*m_server, Moderator);
        QVERIFY(client);
        QStringList answered;
        answered.append(attachmentChunkOutcome(
            answerTo<AppendAttachmentChunkResponse>(client, *attachmentChunk(5, 200, firstOffset, "abc"))));
        answered.append(
            attachmentChunkOutcome(answerTo<AppendAttachmentChunkResponse>(client, *attachmentChunk(6, 200, 3, "def"))));
        QCOMPARE(answered, outcomes);
        QTRY_COMPARE(stateOf(200).name(), finalState);
        QCOMPARE(fileOf(200), file);
        QCOMPARE(waitingHandlers(), qsizetype(0));
    }

    // Two uploads under the same request id, one held by a cut-short write
    // while the other fails at once: each handler answers its own outcome.
    // The cut-short write is retried at the next timer tick, so everything
    // up to the lift happens within one turn of the event loop.
    void sameRequestIdOfTwoUploads()
    {
        const QByteArray big(AttachmentChunkHeldBytes + 100, 'b');
        addAttachment(200, AttachmentState::UploadFromClientToServerInProgress, big);
        addAttachment(201, AttachmentState::UploadFromClientToServerInProgress, "xyz", 101);
        QStringList answered;
        FileSizeLimit limit(AttachmentChunkHeldBytes);
        start(*attachmentChunk(7, 200, 0, big), Moderator, &answered);
        QCOMPARE(waitingHandlers(), qsizetype(1));
        start(*attachmentChunk(7, 201, 1, "y"), Member, &answered);
        QCOMPARE(answered, QStringList{"7:201:WrongChunkOffsetError"});
        QCOMPARE(waitingHandlers(), qsizetype(1));
        limit.lift();
        QTRY_COMPARE(answered, QStringList({"7:201:WrongChunkOffsetError", "7:200:NoError"}));
        QTRY_COMPARE(stateOf(200), AttachmentState::ReadyForDownloadFromServerToClient);
        QCOMPARE(stateOf(201), AttachmentState::UploadFromClientToServerFailed);
    }

    // Chunks in flight when their connection goes are still written, and
    // their handlers end: none waits on.
    void connectionGoneDuringTheUpload()
    {
        const QByteArray first(AttachmentChunkHeldBytes + 100, 'c');
        addAttachment(200, AttachmentState::UploadFromClientToServerInProgress, first + "tail");
        ProcessorTestClient client = loggedIn(*m_server, Moderator);
        QVERIFY(client);
        QPointer<TcpConnection> connection = client.connection;
        FileSizeLimit limit(AttachmentChunkHeldBytes);
        for (const auto &request : {attachmentChunk(1, 200, 0, first), attachmentChunk(2, 200, first.size(), "tail")}) {
            RequestHandler *handler = network_message_processor_impl::createRequestHandler(
                *request, Moderator, connection->userSessionId(), &m_server->server, connection->id());
            QVERIFY(handler);
            QObject::connect(handler, &RequestHandler::responseCreated, connection,
                             &TcpConnection::sendToClientWithDeletion);
            handler->startAndDeleteLater();
        }
        QCOMPARE(waitingHandlers(), qsizetype(2));
        connection->onDisconnectedFromHost();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!connection);
        limit.lift();
        QTRY_COMPARE(waitingHandlers(), qsizetype(0));
        QTRY_COMPARE(stateOf(200), AttachmentState::ReadyForDownloadFromServerToClient);
        QCOMPARE(fileOf(200), first + "tail");
    }

    // More than 128 MiB waiting: the storage drops every waiting chunk, and
    // each handler answers it once as failed, ending the upload.
    void droppedChunksAreAnswered()
    {
        const QByteArray head(AttachmentChunkHeldBytes + 100, 'h');
        const QByteArray shared(8388608, 's');
        addAttachment(200, AttachmentState::UploadFromClientToServerInProgress, QByteArray(200000000, 'z'));
        QList<std::shared_ptr<AppendAttachmentChunkRequest>> requests{attachmentChunk(1, 200, 0, head)};
        for (qint32 requestId = 2; requestId <= 18; ++requestId)
            requests.append(attachmentChunk(requestId, 200, head.size(), shared));
        QStringList answered;
        FileSizeLimit limit(AttachmentChunkHeldBytes);
        for (const auto &request : requests)
            start(*request, Moderator, &answered);
        limit.lift();
        QStringList expected;
        for (qint32 requestId = 1; requestId <= 18; ++requestId)
            expected.append(QStringLiteral("%1:200:UnknownError").arg(requestId));
        answered.sort();
        expected.sort();
        QCOMPARE(answered, expected);
        QCOMPARE(waitingHandlers(), qsizetype(0));
        QCOMPARE(stateOf(200), AttachmentState::UploadFromClientToServerFailed);
    }

    // A storage failure (a full disk) as the last chunk's upload is to be
    // marked complete: the chunk is answered as failed and leaves its
    // attachment's queue, where it would hold the chunks behind it, and
    // their bytes the storage's bound, for good. The last chunk waits
    // behind a cut-short one, so it starts as that one goes.
    void storageFailureOfTheLastChunk_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<AttachmentState>("stateAfter");

        QTest::newRow("the mark complete") << QByteArray("WHEN NEW.ATTACHMENT_STATE = 12")
                                           << AttachmentState(AttachmentState::UploadFromClientToServerFailed);
        // The upload's mark as failed too.
        QTest::newRow("every change") << QByteArray()
                                      << AttachmentState(AttachmentState::UploadFromClientToServerInProgress);
    }
    void storageFailureOfTheLastChunk()
    {
        QFETCH(QByteArray, refused);
        QFETCH(AttachmentState, stateAfter);

        addAttachment(200, AttachmentState::UploadFromClientToServerInProgress, "abcdef");
        QVERIFY(execOnDatabase("CREATE TRIGGER refused BEFORE UPDATE ON ATTACHMENT " + refused
                               + " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        QStringList answered;
        {
            FileSizeLimit limit(2);
            start(*attachmentChunk(1, 200, 0, "abc"), Moderator, &answered);
            start(*attachmentChunk(2, 200, 3, "def"), Moderator, &answered);
            QCOMPARE(waitingHandlers(), qsizetype(2));
        }
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("DataLayerException")));
        if (refused.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("DataLayerException")));
        QTRY_COMPARE(answered, QStringList({"1:200:NoError", "2:200:UnknownError"}));
        QCOMPARE(waitingHandlers(), qsizetype(0));
        QCOMPARE(stateOf(200), stateAfter);

        // The client sets the upload going again: the storage takes the
        // attachment's chunks as before.
        QVERIFY(execOnDatabase("DROP TRIGGER refused"));
        attachments()->updateAttachmentState(200, AttachmentState::UploadFromClientToServerInProgress);
        start(*attachmentChunk(3, 200, 3, "def"), Moderator, &answered);
        QTRY_COMPARE(answered.size(), 3);
        QCOMPARE(answered.last(), QStringLiteral("3:200:NoError"));
        QTRY_COMPARE(stateOf(200), AttachmentState::ReadyForDownloadFromServerToClient);
        QCOMPARE(fileOf(200), QByteArray("abcdef"));
        QCOMPARE(waitingHandlers(), qsizetype(0));
    }

    // Any stored part can be read, never more than fits a frame, whatever
    // length is asked for.
    void readChunks_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint32>("length");
        QTest::addColumn<qint64>("size");

        QTest::newRow("default length") << qint64(0) << qint32(AttachmentChunkRequest::DefaultDataChunkLength)
                                        << qint64(1024000);
        QTest::newRow("the largest length") << qint64(5) << qint32(INT_MAX) << qint64(8323072);
        QTest::newRow("past the end") << qint64(9000000) << qint32(10) << qint64(0);
    }
    void readChunks()
    {
        QFETCH(qint64, offset);
        QFETCH(qint32, length);
        QFETCH(qint64, size);

        QByteArray content(8500000, Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i)
            content[i] = char(i * 31 + i / 977);
        addAttachment(200, AttachmentState::ReadyForDownloadFromServerToClient, content);
        QVERIFY(files()->writeFile(200, content));
        ProcessorTestClient client = loggedIn(*m_server, Member);
        QVERIFY(client);
        const auto answer = answerTo<AttachmentChunkResponse>(
            client, *clientRequestOf<AttachmentChunkRequest>(4, qint64(200), offset, length));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError());
        QCOMPARE(answer->offset(), offset);
        QCOMPARE(answer->data().size(), size);
        QVERIFY(answer->data() == content.mid(offset, size));
        QVERIFY(answer->toByteArray(false).size() <= DataFrame::DefaultMaxDataLength);
    }

    // A ready attachment whose file an outside hand took away or replaced:
    // the read is refused, and a pipe does not hold the server until
    // someone writes into it.
    void readChunkOfWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("inPlace");
        QTest::newRow("nothing") << "nothing";
        QTest::newRow("a directory") << "directory";
        QTest::newRow("a named pipe") << "pipe";
    }
    void readChunkOfWhatIsNoFile()
    {
        QFETCH(QString, inPlace);

        addAttachment(200, AttachmentState::ReadyForDownloadFromServerToClient, "content");
        const QString path = files()->filePath(200);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        std::unique_ptr<NamedPipe> pipe;
        if (inPlace == QLatin1String("directory"))
            QVERIFY(QDir().mkpath(path));
        else if (inPlace == QLatin1String("pipe"))
            QVERIFY((pipe = std::make_unique<NamedPipe>(path))->isMade());
        ProcessorTestClient client = loggedIn(*m_server, Member);
        QVERIFY(client);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Cannot open the file for reading: ")));
        const auto answer = answerTo<AttachmentChunkResponse>(
            client, *clientRequestOf<AttachmentChunkRequest>(4, qint64(200), qint64(0), qint32(10)));
        QVERIFY(answer);
        QCOMPARE(answer->error(), ResponseError(QStringLiteral("Cannot read attachment chunk")));
        QVERIFY(answer->data().isEmpty());
    }

    // Set by the uploader, read by members; a failure is answered, not only
    // logged, and leaves the record as it was.
    void thumbnails()
    {
        addAttachment(200, AttachmentState::ReadyForDownloadFromServerToClient, "abc");
        addAttachment(201, AttachmentState::ReadyForDownloadFromServerToClient, "abc");
        ProcessorTestClient uploader = loggedIn(*m_server, Moderator);
        ProcessorTestClient member = loggedIn(*m_server, Member);
        QVERIFY(uploader && member);
        const auto readThumbnail = [&member](qint64 attachmentId) {
            return answerTo<AttachmentThumbnailResponse>(
                member, *clientRequestOf<AttachmentThumbnailRequest>(4, attachmentId));
        };
        const auto setThumbnail = [&uploader](qint64 attachmentId, const QByteArray &bytes) {
            return answerTo<SetAttachmentThumbnailResponse>(
                uploader, *clientRequestOf<SetAttachmentThumbnailRequest>(5, attachmentId, bytes));
        };

        const auto none = readThumbnail(200);
        QVERIFY(none);
        QCOMPARE(none->error(), ResponseError(QStringLiteral("Cannot read attachment thumbnail")));
        QVERIFY(none->thumbnailImageData().isEmpty());

        const auto set = setThumbnail(200, "thumbnail bytes");
        QVERIFY(set);
        QCOMPARE(set->error(), ResponseError());
        QVERIFY(attachments()->findAttachmentByAttachmentId(200).properties().hasThumbnail());
        QVERIFY(attachments()->findAttachmentByAttachmentId(200).lastModifiedUtcMillis() > 1000);
        const auto read = readThumbnail(200);
        QVERIFY(read);
        QCOMPARE(read->error(), ResponseError());
        QCOMPARE(read->attachmentId(), qint64(200));
        QCOMPARE(read->thumbnailImageData(), QByteArray("thumbnail bytes"));

        // A file where the thumbnail's first folder should go.
        const QString root = m_folder->filePath(QStringLiteral("attachments"));
        const QString firstFolder = files()->filePath(201).mid(root.size() + 1).section(QLatin1Char('/'), 0, 0);
        QVERIFY(QDir(root).exists() || QDir().mkpath(root));
        QVERIFY(!QDir(root).exists(firstFolder));
        QFile blocker(root + QLatin1Char('/') + firstFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto failed = setThumbnail(201, "thumbnail bytes");
        QVERIFY(failed);
        QCOMPARE(failed->error(), ResponseError(QStringLiteral("Cannot set attachment thumbnail")));
        QVERIFY(!attachments()->findAttachmentByAttachmentId(201).properties().hasThumbnail());
        QCOMPARE(attachments()->findAttachmentByAttachmentId(201).lastModifiedUtcMillis(), qint64(1000));

        const auto missing = handlerAnswer(*m_server, *clientRequestOf<SetAttachmentThumbnailRequest>(6, qint64(99),
                                                                                                       QByteArray("t")),
                                           Moderator, QByteArray());
        QVERIFY(missing);
        QCOMPARE(missing->error(), ResponseError(EngineError::attachmentNotFoundByAttachmentId(99)));
    }

    // A thumbnail sent behind another of the same attachment is written and
    // answered behind it, and is the one that stays. Several rounds: the
    // first is large, and the two would be written on the pool side by side.
    void thumbnailSentBehindAnother()
    {
        addAttachment(200, AttachmentState::ReadyForDownloadFromServerToClient, "abc");
        ProcessorTestClient uploader = loggedIn(*m_server, Moderator);
        QVERIFY(uploader);
        const QByteArray large(1000000, 'a');
        for (int round = 0; round < 20; ++round) {
            const QByteArray small = "small " + QByteArray::number(round);
            uploader.send(*clientRequestOf<SetAttachmentThumbnailRequest>(5, qint64(200), large));
            uploader.send(*clientRequestOf<SetAttachmentThumbnailRequest>(6, qint64(200), small));
            QList<qint32> answered;
            for (int i = 0; i < 2; ++i) {
                const auto messages = uploader.receiveUntil<SetAttachmentThumbnailResponse>();
                const auto answer = messages.isEmpty()
                                        ? nullptr
                                        : std::dynamic_pointer_cast<SetAttachmentThumbnailResponse>(messages.last());
                QVERIFY(answer);
                QCOMPARE(answer->error(), ResponseError());
                answered.append(answer->requestId());
            }
            const auto read = answerTo<AttachmentThumbnailResponse>(
                uploader, *clientRequestOf<AttachmentThumbnailRequest>(4, qint64(200)));
            QVERIFY(read);
            QCOMPARE(read->thumbnailImageData(), small);
            QCOMPARE(answered, (QList<qint32>{5, 6}));
        }
    }

    // A thumbnail whose mark on its attachment meets a storage failure (a
    // full disk), in the turn after its file was written, is answered as a
    // server error: more such requests than a connection carries out at
    // once leave it serving the message behind them.
    void thumbnailStorageFailureAnswered()
    {
        addAttachment(200, AttachmentState::ReadyForDownloadFromServerToClient, "abc");
        ProcessorTestClient uploader = loggedIn(*m_server, Moderator);
        QVERIFY(uploader);
        QVERIFY(execOnDatabase("CREATE TRIGGER refused BEFORE UPDATE ON ATTACHMENT "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        constexpr qint32 Failing = TcpConnection::MaxRequestsUnderWay + 1;
        QByteArray frames;
        for (qint32 requestId = 1; requestId <= Failing; ++requestId) {
            frames += DataFrame(clientRequestOf<SetAttachmentThumbnailRequest>(requestId, qint64(200), QByteArray("t"))
                                    ->toByteArray(false))
                          .toByteArray();
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("DataLayerException")));
        }
        frames += DataFrame(TcpPingRequest(50, 1, 0).toByteArray(false)).toByteArray();
        uploader.socket->sendRaw(frames);

        // The ping may overtake the last of them, which is answered later.
        const auto answers = uploader.receive(Failing + 1);
        QCOMPARE(answers.size(), Failing + 1);
        QList<qint32> failedIds;
        qsizetype pongs = 0;
        for (const auto &answer : answers) {
            if (const auto failed = std::dynamic_pointer_cast<SetAttachmentThumbnailResponse>(answer)) {
                QCOMPARE(failed->error().errorCode(), ResponseErrorCode::ServerError);
                failedIds.append(failed->requestId());
            }
            pongs += std::dynamic_pointer_cast<TcpPingResponse>(answer) ? 1 : 0;
        }
        std::sort(failedIds.begin(), failedIds.end());
        QList<qint32> sentIds;
        for (qint32 requestId = 1; requestId <= Failing; ++requestId)
            sentIds.append(requestId);
        QCOMPARE(failedIds, sentIds);
        QCOMPARE(pongs, qsizetype(1));
        QVERIFY(!attachments()->findAttachmentByAttachmentId(200).properties().hasThumbnail());
    }

    // The thumbnail's file is written on the thread pool: the attachment is
    // marked only once the file is on disk, and a deletion meanwhile leaves
    // no thumbnail behind.
    void thumbnailWaitsForItsFile_data()
    {
        QTest::addColumn<bool>("deletedMeanwhile");
        QTest::addColumn<QString>("error");

        QTest::newRow("kept") << false << QString();
        QTest::newRow("deleted meanwhile") << true << EngineError::attachmentNotFoundByAttachmentId(200);
    }
    void thumbnailWaitsForItsFile()
    {
        QFETCH(bool, deletedMeanwhile);
        QFETCH(QString, error);

        addAttachment(200, AttachmentState::ReadyForDownloadFromServerToClient, "abc");
        QVERIFY(files()->writeFile(200, "abc"));
        const QString thumbnailPath = files()->thumbnailFilePath(200);
        auto pool = std::make_unique<ThreadPoolBlocker>();
        RequestHandler *handler = m_server->processor->createRequestHandler(
            *clientRequestOf<SetAttachmentThumbnailRequest>(5, qint64(200), QByteArray("thumbnail bytes")), Moderator,
            QByteArray());
        QVERIFY(handler);
        std::unique_ptr<Response> answer;
        QObject::connect(handler, &RequestHandler::responseCreated, m_server->processor,
                         [&answer](Response *response) { answer.reset(response); });
        handler->startAndDeleteLater();
        QCoreApplication::processEvents();
        QVERIFY(!answer);
        QVERIFY(!attachments()->findAttachmentByAttachmentId(200).properties().hasThumbnail());
        QVERIFY(!QFile::exists(thumbnailPath));

        if (deletedMeanwhile)
            attachments()->deleteAttachmentByAttachmentId(200);
        pool.reset();
        QTRY_VERIFY(answer);
        QCOMPARE(answer->error(), error.isEmpty() ? ResponseError() : ResponseError(error));
        QCOMPARE(attachments()->findAttachmentByAttachmentId(200).properties().hasThumbnail(), !deletedMeanwhile);
        QCOMPARE(QFile::exists(thumbnailPath), !deletedMeanwhile);
    }
};

CORVAN_TEST_APPLICATION_MAIN(AttachmentChunkRequestsTest)
#include "AttachmentChunkRequestsTest.moc"
