#include "ProcessorTestServer.h"

#include "LogCapture.h"
#include "RequestHandler.h"
#include "ProcessorTestRequests.h"
#include "TestImages.h"
#include "UserPictureDao.h"
#include "UserPictureEngine.h"
#include "UserToRoomRelationEngine.h"
#include "response_task/CreateTextMessagePagesResponseTask.h"
#include "RequestHandlerOf.h"
#include "TcpConnection.h"
#include "response_task/ResponseTask.h"

#include "TextMessageEngine.h"
#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/ServerErrorEvent.h"
#include "client_server_protocol/SetAttachmentThumbnailRequest.h"
#include "client_server_protocol/TextMessagePagesRequest.h"
#include "client_server_protocol/TextMessagePagesResponse.h"
#include "client_server_protocol/TextMessageSummaryChecksumsRequest.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/TcpPingResponse.h"
#include "client_server_protocol/TextMessageSummaryChecksumsResponse.h"
#include "client_server_protocol/UserThumbnailsRequest.h"
#include "client_server_protocol/UserThumbnailsResponse.h"
#include "client_server_protocol/UsersToRoomsChartRequest.h"
#include "client_server_protocol/UsersToRoomsChartResponse.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <numeric>

#include <stdexcept>

using namespace client_server_protocol;
using network_message_processor_impl::CreateTextMessagePagesResponseTask;
using network_message_processor_impl::ResponseTask;

namespace {

// The stored form of a plain membership: the properties ArgMap of no
// moderator, archive, pin or mute flag and no personal permissions.
const QByteArray OffThreadMembershipBytes = QByteArray::fromHex(
    "0401001802000000010004020018020000000100040300180200000001000404001802000000010004050018f5000000"
    "18f000000004010018020000000202040200180200000002020403001802000000020204040018020000000202040500"
    "180200000002020406001802000000020204070018020000000202040800180200000002020409001802000000020204"
    "0a0018020000000202040b0018020000000202040c0018020000000202040d0018020000000202040e00180200000002"
    "02040f001802000000020204100018020000000202041100180200000002020412001802000000020204130018020000"
    "000202041400180200000002020415001802000000020204160018020000000202041700180200000002020418001802"
    "0000000202");

// Known answer, outside the code under test: the chart of user 10, alone
// in room 1, user and room last modified at 1000,
//   q = lambda *v: b''.join(struct.pack('<q', x) for x in v)
//   hashlib.sha1(b'\x00' + q(10) + q(10, 1000) + q(1, 1000) + q(10, 1)
//                + OffThreadMembershipBytes).hexdigest()
const QByteArray OffThreadChartChecksum = QByteArray::fromHex("f2e5b855e63ea709a11a0408ca9d57fab44fdafc");

// Holds every thread of the global pool until released, at the latest
// when it goes, which waits for the pool to be done.
class OffThreadPoolBlocker
{
public:
    OffThreadPoolBlocker()
    {
        for (int i = 0; i < m_threads; ++i)
            QThreadPool::globalInstance()->start([this] {
                m_started.release();
                m_release.acquire();
            });
    }
    ~OffThreadPoolBlocker()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }

    bool isHolding() { return m_started.tryAcquire(m_threads, 10000); }
    void release() { m_release.release(std::exchange(m_blocked, 0)); }

private:
    const int m_threads = QThreadPool::globalInstance()->maxThreadCount();
    int m_blocked = m_threads;
    QSemaphore m_started;
    QSemaphore m_release;
};

class OffThreadThrowingTask : public ResponseTask
{
protected:
    Response *createResponse() override { throw std::runtime_error("no response"); }
};

// A response that tells when it is deleted.
class OffThreadCountedResponse : public TcpPingResponse
{
public:
    explicit OffThreadCountedResponse(bool *isDeleted) : TcpPingResponse(1, 0, 0), m_isDeleted(isDeleted) {}
    ~OffThreadCountedResponse() override { *m_isDeleted = true; }

private:
    bool *const m_isDeleted;
};

class OffThreadCountedTask : public ResponseTask
{
public:
    explicit OffThreadCountedTask(bool *isDeleted) : m_isDeleted(isDeleted) {}

protected:
    Response *createResponse() override { return new OffThreadCountedResponse(m_isDeleted); }

private:
    bool *const m_isDeleted;
};

// A task that tells whether it ran.
class OffThreadFlaggedTask : public ResponseTask
{
public:
    explicit OffThreadFlaggedTask(std::atomic<bool> *hasRun) : m_hasRun(hasRun) {}

protected:
    Response *createResponse() override
    {
        *m_hasRun = true;
        return new TcpPingResponse(1, 0, 0);
    }

private:
    std::atomic<bool> *const m_hasRun;
};

// A handler whose task the crash guard stops.
template<typename RequestClass>
class OffThreadFailingHandler : public network_message_processor_impl::RequestHandlerOf<RequestClass>
{
public:
    using network_message_processor_impl::RequestHandlerOf<RequestClass>::RequestHandlerOf;

    void startAndDeleteLater() override { ResponseTask::start(new OffThreadThrowingTask, this); }
};

// A handler with main-thread work left once its task is done.
class OffThreadStepHandler : public RequestHandler
{
public:
    void received(Response *response) { finalize(response); }
};

} // namespace

// The responses built on the thread pool, over a real connection.
class OffThreadResponsesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ProcessorTestServer> m_server;
    ProcessorTestClient m_client;

private slots:
    void init()
    {
        m_server = std::make_unique<ProcessorTestServer>();
        m_server->addUserWithPassword(10);
        m_server->data.addRoom(1);
        m_server->data.addMember(10, 1);
        m_client = m_server->connectClient();
        QVERIFY(m_client);
        QVERIFY(m_server->login(m_client, QStringLiteral("user10")));
    }
    void cleanup()
    {
        m_client = {};
        m_server.reset();
    }

    // The checksum's input as the test writes it down.
    void membershipBytes()
    {
        const UserToRoomRelation membership =
            m_server->data.engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(10, 1);
        QCOMPARE(membership.properties().toByteArray().toHex(), OffThreadMembershipBytes.toHex());
    }

    void chart_data()
    {
        QTest::addColumn<QByteArray>("clientChecksum");
        QTest::addColumn<bool>("isSent");

        QByteArray changed = OffThreadChartChecksum;
        changed[19] = char(changed.at(19) ^ 1);
        QTest::newRow("the client's chart is current") << OffThreadChartChecksum << false;
        QTest::newRow("one byte different") << changed << true;
        QTest::newRow("one byte short") << OffThreadChartChecksum.left(19) << true;
        QTest::newRow("none") << QByteArray() << true;
    }

    // The chart goes out unless the client's checksum is the current one,
    // byte for byte.
    void chart()
    {
        QFETCH(QByteArray, clientChecksum);
        QFETCH(bool, isSent);

        const auto answer = m_client.exchange<UsersToRoomsChartResponse>(UsersToRoomsChartRequest(23, clientChecksum));
        QVERIFY(answer);
        QCOMPARE(answer->requestId(), 23);
        QCOMPARE(answer->chart().isNull(), !isSent);
        if (!isSent)
            return;
        QCOMPARE(answer->chart().targetUserId(), 10);
        QCOMPARE(answer->chart().userIdToLastModifiedPairs(), (QMap<qint64, qint64>{{10, 1000}}));
        QCOMPARE(answer->chart().roomIdToLastModifiedPairs(), (QMap<qint64, qint64>{{1, 1000}}));
        QCOMPARE(answer->chart().userToRoomRelations().size(), 1);
        QCOMPARE(answer->chart().checksum().toHex(), OffThreadChartChecksum.toHex());
    }

    // Requests in flight together are each answered once, with their own id.
    void requestsInFlight()
    {
        for (qint32 requestId = 1; requestId <= 6; ++requestId)
            m_client.send(UsersToRoomsChartRequest(requestId, requestId % 2 ? OffThreadChartChecksum : QByteArray()));
        const auto answers = m_client.receive(6);
        QCOMPARE(answers.size(), 6);
        QMap<qint32, bool> isNullById;
        for (const auto &answer : answers) {
            const auto chart = std::dynamic_pointer_cast<UsersToRoomsChartResponse>(answer);
            QVERIFY(chart);
            isNullById.insert(chart->requestId(), chart->chart().isNull());
        }
        QCOMPARE(isNullById, (QMap<qint32, bool>{{1, true}, {2, false}, {3, true}, {4, false}, {5, true}, {6, false}}));
    }

    // While the pool is busy a page list waits there, and the main thread
    // answers the requests that come after it; the page list follows once
    // a pool thread is free.
    void mainThreadStaysFreeWhilePagesWait()
    {
        OffThreadPoolBlocker blocker;
        QVERIFY(blocker.isHolding());

        using processor_test_requests::clientRequestOf;
        m_client.send(*clientRequestOf<TextMessagePagesRequest>(31, qint64(1), qint32(10)));
        const auto summary = m_client.exchange<TextMessageSummaryChecksumsResponse>(
            *clientRequestOf<TextMessageSummaryChecksumsRequest>(32, qint32(10)));
        QVERIFY(summary);
        QCOMPARE(summary->requestId(), 32);

        blocker.release();
        const auto pages = m_client.receive();
        QCOMPARE(pages.size(), 1);
        const auto pageList = std::dynamic_pointer_cast<TextMessagePagesResponse>(pages.first());
        QVERIFY(pageList);
        QCOMPARE(pageList->requestId(), 31);
        QCOMPARE(pageList->roomId(), 1);
    }

    // A client that sends requests faster than the pool answers them gets
    // only a few under way: the messages behind them wait for one of them
    // to be answered instead of queueing work on the pool without end. All
    // are answered in the end.
    void requestsUnderWayHoldBackTheRest()
    {
        OffThreadPoolBlocker blocker;
        QVERIFY(blocker.isHolding());

        int delivered = 0;
        connect(m_client.connection, &TcpConnection::networkMessage, this, [&] { ++delivered; });
        using processor_test_requests::clientRequestOf;
        const qint32 pageRequests = 3 * TcpConnection::MaxRequestsUnderWay;
        for (qint32 requestId = 1; requestId <= pageRequests; ++requestId)
            m_client.send(*clientRequestOf<TextMessagePagesRequest>(requestId, qint64(1), qint32(10)));
        m_client.send(*clientRequestOf<TextMessageSummaryChecksumsRequest>(100, qint32(10)));
        QTRY_COMPARE(delivered, TcpConnection::MaxRequestsUnderWay);
        // Another client's round trip gives the server turns to read and
        // hand over everything the first one sent.
        const ProcessorTestClient other = m_server->connectClient();
        QVERIFY(other);
        QCoreApplication::processEvents();
        QCOMPARE(delivered, TcpConnection::MaxRequestsUnderWay);
        QCOMPARE(m_client.socket->payloadCount(), 0);

        blocker.release();
        const auto answers = m_client.receive(pageRequests + 1);
        QCOMPARE(answers.size(), pageRequests + 1);
        // The summary waited behind every page request, so no more than
        // the bound of them can be answered after it.
        QList<qint32> pageIds;
        qsizetype summaryAt = -1;
        for (qsizetype i = 0; i < answers.size(); ++i) {
            if (const auto pageList = std::dynamic_pointer_cast<TextMessagePagesResponse>(answers.at(i))) {
                pageIds.append(pageList->requestId());
                continue;
            }
            const auto summary = std::dynamic_pointer_cast<TextMessageSummaryChecksumsResponse>(answers.at(i));
            QVERIFY(summary);
            QCOMPARE(summary->requestId(), 100);
            summaryAt = i;
        }
        QVERIFY(summaryAt >= pageRequests - TcpConnection::MaxRequestsUnderWay + 1);
        std::sort(pageIds.begin(), pageIds.end());
        QList<qint32> expected(pageRequests);
        std::iota(expected.begin(), expected.end(), 1);
        QCOMPARE(pageIds, expected);
        QCOMPARE(delivered, pageRequests + 1);
    }

    // What a client sent before it left still counts, also when it waited
    // behind requests under way: the connection goes after it.
    void heldMessagesOutliveTheClient()
    {
        OffThreadPoolBlocker blocker;
        QVERIFY(blocker.isHolding());

        int delivered = 0;
        connect(m_client.connection, &TcpConnection::networkMessage, this, [&] { ++delivered; });
        using processor_test_requests::clientRequestOf;
        for (qint32 requestId = 1; requestId <= TcpConnection::MaxRequestsUnderWay; ++requestId)
            m_client.send(*clientRequestOf<TextMessagePagesRequest>(requestId, qint64(1), qint32(10)));
        const qint64 countBefore = m_server->data.engine->textMessageEngine()->textMessageCount();
        m_client.send(CreateTextMessageRequest(50, 1, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                               QStringLiteral("sent before leaving"), QByteArray()));
        QTRY_COMPARE(delivered, TcpConnection::MaxRequestsUnderWay);
        const QPointer<TcpConnection> connection = m_client.connection;
        m_client.socket->socket().disconnectFromHost();
        QVERIFY(m_client.socket->waitForDisconnected());
        QCoreApplication::processEvents();
        QVERIFY(connection);

        blocker.release();
        QTRY_VERIFY(connection.isNull());
        QCOMPARE(delivered, TcpConnection::MaxRequestsUnderWay + 1);
        QCOMPARE(m_server->data.engine->textMessageEngine()->textMessageCount(), countBefore + 1);
    }

    void thumbnailMadeOnThePool_data()
    {
        QTest::addColumn<bool>("isPictureChanged");
        QTest::addColumn<bool>("doesClientLeave");

        QTest::newRow("answered once made") << false << false;
        QTest::newRow("picture changed meanwhile") << true << false;
        QTest::newRow("client left meanwhile") << false << true;
    }

    // A thumbnail not made yet is made on the thread pool: while it waits
    // there, the main thread serves the requests behind it. The answer
    // leaves behind the event of a change made meanwhile and carries the
    // thumbnail of the picture as changed, made again; the engine keeps a
    // thumbnail only while it is of the user's picture, also when no client
    // is left to answer.
    void thumbnailMadeOnThePool()
    {
        QFETCH(bool, isPictureChanged);
        QFETCH(bool, doesClientLeave);

        UserPictureEngine *pictures = m_server->data.engine->userPictureEngine();
        m_server->data.storage->userPictureDao()->insertOrReplaceUserPicture(
            UserPicture(10, test_images::encode(10, 10, "PNG", Qt::red), UserPictureProperties(), 1000, 1000));
        OffThreadPoolBlocker blocker;
        QVERIFY(blocker.isHolding());

        // User 11 does not exist.
        m_client.send(UserThumbnailsRequest(41, FlatSet<qint64>{10, 11}));
        using processor_test_requests::answerTo;
        const auto ping = answerTo<TcpPingResponse>(m_client, TcpPingRequest(42, 1000, 0));
        QVERIFY(ping);
        QCOMPARE(ping->requestId(), 42);
        QVERIFY(!pictures->userPictureThumbnailSource(10).isMade());
        if (isPictureChanged)
            pictures->createOrUpdateUserPicture(10, test_images::encode(10, 10, "PNG", Qt::blue),
                                                UserPictureProperties());
        const QPointer<TcpConnection> connection = m_client.connection;
        if (doesClientLeave) {
            m_client.socket->socket().disconnectFromHost();
            QVERIFY(m_client.socket->waitForDisconnected());
        }

        blocker.release();
        if (doesClientLeave) {
            QTRY_VERIFY(connection.isNull());
            // The thumbnail comes back from the pool on a later turn.
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
        } else {
            // After the event of the change, if any.
            const auto answers = m_client.receiveUntil<UserThumbnailsResponse>();
            QVERIFY(!answers.isEmpty());
            const auto answer = std::dynamic_pointer_cast<UserThumbnailsResponse>(answers.last());
            QVERIFY(answer);
            QCOMPARE(answer->requestId(), 41);
            QCOMPARE(answer->userThumbnails().keys(), (QList<qint64>{10, 11}));
            QCOMPARE(test_images::thumbnailColor(answer->userThumbnails().value(10)),
                     isPictureChanged ? QStringLiteral("blue") : QStringLiteral("red"));
            QCOMPARE(answer->userThumbnails().value(11), QByteArray());
        }
        QVERIFY(pictures->userPictureThumbnailSource(10).isMade());
        QCOMPARE(test_images::thumbnailColor(pictures->userPictureThumbnail(10)),
                 isPictureChanged ? QStringLiteral("blue") : QStringLiteral("red"));
    }

    // Pictures of megabytes are made a few at a time, and the answer holds
    // every thumbnail in the order asked, those made before among them.
    void thumbnailsOfManyLargePictures()
    {
        UserPictureEngine *pictures = m_server->data.engine->userPictureEngine();
        // Bytes after a PNG's end are not decoded, but read and handed on.
        const QByteArray padding(3 * 1024 * 1024, '\0');
        const QList<Qt::GlobalColor> colours{Qt::red, Qt::blue, Qt::red, Qt::blue, Qt::red};
        FlatSet<qint64> userIds;
        for (qint64 userId = 20; userId < 20 + colours.size(); ++userId) {
            m_server->data.addUser(userId);
            pictures->createOrUpdateUserPicture(
                userId, test_images::encode(10, 10, "PNG", colours.at(userId - 20)) + padding, UserPictureProperties());
            userIds.insert(userId);
        }
        QCOMPARE(test_images::thumbnailColor(pictures->userPictureThumbnail(21)), QStringLiteral("blue"));
        userIds.insert(10);

        const auto answer =
            processor_test_requests::answerTo<UserThumbnailsResponse>(m_client, UserThumbnailsRequest(43, userIds));
        QVERIFY(answer);
        QStringList thumbnails;
        for (auto it = answer->userThumbnails().cbegin(); it != answer->userThumbnails().cend(); ++it)
            thumbnails.append(QString::number(it.key()) + QLatin1Char(' ') + test_images::thumbnailColor(it.value()));
        QCOMPARE(thumbnails, QStringList({"10 empty", "20 red", "21 blue", "22 red", "23 blue", "24 red"}));
        for (qint64 userId : userIds.list())
            QVERIFY(pictures->userPictureThumbnailSource(userId).isMade());
    }

    // A task that fails is caught by the pool thread's crash guard and
    // logged; the process goes on.
    void failingTaskIsGuarded()
    {
        LogCapture capture;
        const QPointer<RequestHandler> handler = new RequestHandler;
        ResponseTask::start(new OffThreadThrowingTask, handler);
        QThreadPool::globalInstance()->waitForDone();
        QTRY_VERIFY(handler.isNull());
        QCOMPARE(capture.lines(), (QStringList{QStringLiteral("critical std::exception:  no response"),
                                               QStringLiteral("critical response == nullptr")}));
    }

    void failedTaskIsAnswered_data()
    {
        QTest::addColumn<bool>("hasErrorAnswer");
        QTest::newRow("request with an error answer") << true;
        QTest::newRow("request without one") << false;
    }

    // The client of a task that the guard stopped gets a server error, and
    // nothing else: it waited for good.
    void failedTaskIsAnswered()
    {
        QFETCH(bool, hasErrorAnswer);
        RequestHandler *handler = nullptr;
        if (hasErrorAnswer)
            handler = new OffThreadFailingHandler<SetAttachmentThumbnailRequest>(
                *processor_test_requests::clientRequestOf<SetAttachmentThumbnailRequest>(
                    44, qint64(1), QByteArray("thumbnail")));
        else
            handler = new OffThreadFailingHandler<UserThumbnailsRequest>(
                UserThumbnailsRequest(44, FlatSet<qint64>(QList<qint64>{10})));
        TcpConnection *connection = m_client.connection;
        handler->init(10, &m_server->server, connection->id(), connection->userSessionId());
        connect(handler, &RequestHandler::responseCreated, connection, &TcpConnection::sendToClientWithDeletion);
        LogCapture capture;
        handler->startAndDeleteLater();

        const auto answers = m_client.receive();
        QCOMPARE(answers.size(), 1);
        const QString text = QString::fromLatin1(RequestHandler::FailureText);
        if (hasErrorAnswer) {
            const auto refused = std::dynamic_pointer_cast<SetAttachmentThumbnailResponse>(answers.first());
            QVERIFY(refused);
            QCOMPARE(refused->requestId(), 44);
            QCOMPARE(refused->error().errorCode(), ResponseErrorCode::ServerError);
            QCOMPARE(refused->error().errorText(), text);
        } else {
            const auto event = std::dynamic_pointer_cast<ServerErrorEvent>(answers.first());
            QVERIFY(event);
            QCOMPARE(event->explanation(), text);
        }
        // Only one.
        QVERIFY(m_client.exchange<TcpPingResponse>(TcpPingRequest(45, 1, 0)));
    }

    void responseOfAGoneHandler_data()
    {
        QTest::addColumn<bool>("hasLaterStep");
        QTest::newRow("answered at once") << false;
        QTest::newRow("answered by a later step") << true;
    }

    // A response whose delivery never runs (its handler gone before the
    // event loop took the call, as at a stop) is deleted with the call.
    void responseOfAGoneHandler()
    {
        QFETCH(bool, hasLaterStep);
        bool isDeleted = false;
        auto *handler = new OffThreadStepHandler;
        if (hasLaterStep)
            ResponseTask::start(new OffThreadCountedTask(&isDeleted), handler, &OffThreadStepHandler::received);
        else
            ResponseTask::start(new OffThreadCountedTask(&isDeleted), static_cast<RequestHandler *>(handler));
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(!isDeleted);
        delete handler;
        QVERIFY(isDeleted);
    }

    void taskOfAGoneClient_data()
    {
        QTest::addColumn<bool>("hasLaterStep");
        QTest::addColumn<bool>("isGoneAtStart");
        QTest::addColumn<bool>("isMade");

        QTest::newRow("answered at once, client gone while it waits") << false << false << false;
        QTest::newRow("answered at once, client gone at its start") << false << true << false;
        // The step may store what the task made.
        QTest::newRow("answered by a later step") << true << false << true;
    }

    // A response that goes straight to its client is not made once the
    // client's connection has gone, and its handler goes at once: a client
    // that sent its requests and left, again and again, queued work on the
    // pool without bound, ahead of every other client's.
    void taskOfAGoneClient()
    {
        QFETCH(bool, hasLaterStep);
        QFETCH(bool, isGoneAtStart);
        QFETCH(bool, isMade);
        OffThreadPoolBlocker blocker;
        QVERIFY(blocker.isHolding());
        const QPointer<TcpConnection> connection = m_client.connection;
        const auto leave = [&] {
            m_client.socket->socket().disconnectFromHost();
            return m_client.socket->waitForDisconnected() && QTest::qWaitFor([&] { return connection.isNull(); });
        };
        auto *handler = new OffThreadStepHandler;
        handler->init(10, &m_server->server, connection->id(), QByteArray());
        const QPointer<RequestHandler> guard(handler);
        if (isGoneAtStart)
            QVERIFY(leave());
        std::atomic<bool> hasRun = false;
        if (hasLaterStep)
            ResponseTask::start(new OffThreadFlaggedTask(&hasRun), handler, &OffThreadStepHandler::received);
        else
            ResponseTask::start(new OffThreadFlaggedTask(&hasRun), static_cast<RequestHandler *>(handler));
        if (!isGoneAtStart)
            QVERIFY(leave());
        if (!isMade)
            QTRY_VERIFY(guard.isNull());

        blocker.release();
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(hasRun.load(), isMade);
        QTRY_VERIFY(guard.isNull());
    }

    void pageSize_data()
    {
        QTest::addColumn<qint32>("requested");
        QTest::addColumn<qint64>("messageCount");
        QTest::addColumn<qint64>("pageSize");

        QTest::newRow("the client's") << 10 << qint64(5000) << qint64(10);
        QTest::newRow("one per page, as many pages as fit") << 1 << qint64(157286) << qint64(1);
        QTest::newRow("one per page, one message more") << 1 << qint64(157287) << qint64(2);
        QTest::newRow("0: one per page") << 0 << qint64(3) << qint64(1);
        QTest::newRow("negative in a large room") << -4 << qint64(2000000) << qint64(13);
    }

    // A page list never needs more than a frame: 157286 pages of 48 bytes
    // fit into 7549747 bytes.
    void pageSize()
    {
        QFETCH(qint32, requested);
        QFETCH(qint64, messageCount);
        QFETCH(qint64, pageSize);

        QCOMPARE(CreateTextMessagePagesResponseTask::pageSize(requested, messageCount), pageSize);
    }

    // The most pages one answer carries, at one message a page, make a frame.
    void mostPagesFitIntoAFrame()
    {
        QMap<qint64, qint64> times;
        for (qint64 id = 1; id <= CreateTextMessagePagesResponseTask::MaxPages; ++id)
            times.insert(id, id);
        const EntityIdToLastModifiedMap map(times);
        const TextMessagePagesResponse response(1, 1, map.toEntityPageList(1));
        QVERIFY(response.toByteArray(false).size() < 8388608);
    }
};

QTEST_GUILESS_MAIN(OffThreadResponsesTest)
#include "OffThreadResponsesTest.moc"
