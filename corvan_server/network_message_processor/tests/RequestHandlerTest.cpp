/*
 * Checks the life of a request handler from startAndDeleteLater() to its deferred deletion: how
 * often it answers, when, with what, and who releases the answer. The small handler classes let a
 * test choose when and how a handler finishes, and the test turns the event loop itself. Answers
 * arrive through the responseCreated signal, where a null pointer counts as an answer too. A
 * QPointer tells when the handler is gone, since the raw pointer must not be used after that.
 * Handlers are configured and connected before they are started, because an answer may be emitted
 * within that very call.
 */
#include "LogCapture.h"
#include "RequestHandler.h"
#include "RequestHandlerOf.h"

#include "DataLayerException.h"
#include "client_server_protocol/LogoutRequest.h"
#include "client_server_protocol/TcpPingRequest.h"
#include "client_server_protocol/UserThumbnailsRequest.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

using client_server_protocol::LogoutResponse;
using client_server_protocol::Response;
using client_server_protocol::ResponseError;

namespace {

// The caller owns the result until it passes it to finalize() or returns it from handle(). The
// concrete type matters to the log: a dropped answer is reported there as "LogoutResponse".
Response *response(qint32 requestId)
{
    return new LogoutResponse(requestId, ResponseError());
}

// A handler whose work each case scripts: handle() when `work` is set, and
// startAndDeleteLater when `start` is set; the base versions otherwise.
class ScriptedHandler : public RequestHandler
{
public:
    // Left empty, handle() falls through to the base version, which the row "neither operation
    // overridden" relies on.
    std::function<Response *()> work;
    // Gets the handler itself as its argument, so that a script can finalize it at once, later,
    // twice or not at all.
    std::function<void(ScriptedHandler *)> start;

    using RequestHandler::continueLater;
    // A member without arguments, because continueLater() takes a pointer to a member function as
    // the step to run.
    void finishLater() { finalize(response(13)); }

    void startAndDeleteLater() override
    {
        if (start)
            start(this);
        else
            RequestHandler::startAndDeleteLater();
    }

protected:
    Response *handle() override { return work ? work() : RequestHandler::handle(); }
};

// Waits for the answer in a later turn, as the login does.
class ContinuingHandler : public RequestHandler
{
public:
    // The counter belongs to the test and must outlive the handler; it can still be read after the
    // handler has deleted itself.
    explicit ContinuingHandler(int *runs) : m_runs(runs) {}

    void startAndDeleteLater() override { continueLater(&ContinuingHandler::proceed); }

private:
    void proceed()
    {
        // Counted before finalize(), so a run shows even if the answer is dropped.
        ++*m_runs;
        finalize(response(1));
    }

    int *m_runs;
};

// A handler of a request whose answer a later step gives, and that step
// fails without one: a task stopped by the crash guard hands it null, or
// the step meets a storage failure.
template<typename Request>
class FailingStepHandler : public network_message_processor_impl::RequestHandlerOf<Request>
{
public:
    using network_message_processor_impl::RequestHandlerOf<Request>::RequestHandlerOf;

    // Read when the step runs, not when the handler starts; the tests set it before starting.
    bool isStorageFailure = false;

    // The base class depends on the template parameter, so its members are found only through
    // this->.
    void startAndDeleteLater() override { this->continueLater(&FailingStepHandler::fail); }

private:
    void fail()
    {
        // Thrown out of a step that the event loop called, so no caller in the test could catch
        // it; the handler has to turn it into an answer itself.
        if (isStorageFailure)
            throw DataLayerException(QStringLiteral("FailingStepHandler"), QStringLiteral("disk full"));
        this->finalize(nullptr);
    }
};

// One turn in two parts: the first call runs queued steps, the second delivers deferred deletions,
// which processEvents() by itself does not do when no event loop is running.
void runEventLoopOnce()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

using Script = std::function<void(ScriptedHandler &)>;
// Lets Qt Test carry a Script in a data column, which stores its values as QVariant.
Q_DECLARE_METATYPE(Script)

class RequestHandlerTest : public QObject
{
    Q_OBJECT

private slots:
    // In the two id columns -1 stands for a null answer. What start must emit before it returns is
    // kept apart from what may come only with a later turn of the event loop.
    void lifetime_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QList<qint32>>("emittedByStart");
        QTest::addColumn<QList<qint32>>("emittedLater");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("synchronous") << Script([](ScriptedHandler &h) { h.work = [] { return response(7); }; })
                                     << QList<qint32>{7} << QList<qint32>{} << QStringList{};
        // No answer of the request's own: the receiver gets null and
        // answers its own error.
        QTest::newRow("neither operation overridden")
            << Script([](ScriptedHandler &) {}) << QList<qint32>{-1} << QList<qint32>{}
            << QStringList{"critical Not implemented", "critical response == nullptr"};
        // Unlike the row above, handle() is overridden here, so "Not implemented" is missing from
        // the log and only the null answer is reported.
        QTest::newRow("synchronous without answer")
            << Script([](ScriptedHandler &h) { h.work = [] { return nullptr; }; }) << QList<qint32>{-1}
            << QList<qint32>{} << QStringList{"critical response == nullptr"};
        QTest::newRow("finalized within start")
            << Script([](ScriptedHandler &h) { h.start = [](ScriptedHandler *self) { self->finalize(response(8)); }; })
            << QList<qint32>{8} << QList<qint32>{} << QStringList{};
        // The first answer wins: 9 is emitted, while 10 is dropped with a log line that names its
        // type.
        QTest::newRow("finalized twice")
            << Script([](ScriptedHandler &h) {
                   h.start = [](ScriptedHandler *self) {
                       self->finalize(response(9));
                       self->finalize(response(10));
                   };
               })
            << QList<qint32>{9} << QList<qint32>{}
            << QStringList{"critical Request handler finalized twice; dropped: \"LogoutResponse\""};
        // A null answer uses up the single answer as well. The receiver sees -1, and the real
        // answer 11 that follows is dropped like any second one.
        QTest::newRow("finalized without answer, then with one")
            << Script([](ScriptedHandler &h) {
                   h.start = [](ScriptedHandler *self) {
                       self->finalize(nullptr);
                       self->finalize(response(11));
                   };
               })
            << QList<qint32>{-1} << QList<qint32>{}
            << QStringList{"critical response == nullptr",
                           "critical Request handler finalized twice; dropped: \"LogoutResponse\""};
        // The queued call only posts an event to the handler's thread. Nothing is emitted by the
        // time start returns, and 12 follows when the main thread turns its event loop.
        QTest::newRow("finalized from another thread")
            << Script([](ScriptedHandler &h) {
                   h.start = [](ScriptedHandler *self) {
                       QThread *thread = QThread::create([self] {
                           QMetaObject::invokeMethod(self, "finalize", Qt::QueuedConnection,
                                                     Q_ARG(client_server_protocol::Response *, response(12)));
                       });
                       QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
                       thread->start();
                       // Blocks until the other thread has posted its call. The main thread turns
                       // no events meanwhile, so finalize() cannot run inside start and the
                       // handler outlives the thread's use of it.
                       thread->wait();
                   };
               })
            << QList<qint32>{} << QList<qint32>{12} << QStringList{};
    }

    // Exactly one answer, emitted in the main thread, and the handler gone
    // at the next turn of the event loop, never during the call.
    void lifetime()
    {
        QFETCH(Script, script);
        QFETCH(QList<qint32>, emittedByStart);
        QFETCH(QList<qint32>, emittedLater);
        QFETCH(QStringList, log);

        auto *handler = new ScriptedHandler;
        script(*handler);
        // Becomes null when the handler is destroyed, which is how the deletion is observed
        // without touching freed memory.
        QPointer<RequestHandler> alive(handler);
        QObject receiver;
        QList<qint32> emitted;
        bool isMainThread = true;
        connect(handler, &RequestHandler::responseCreated, &receiver, [&](Response *answer) {
            emitted.append(answer ? answer->requestId() : -1);
            isMainThread = isMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            // The receiver owns the answer it is given; deleting null, as for the -1 rows, does
            // nothing.
            delete answer;
        });

        LogCapture capture;
        handler->init(-1, nullptr, QByteArray(), QByteArray());
        handler->startAndDeleteLater();
        // No event has been processed yet, so this list holds just what was emitted synchronously.
        QCOMPARE(emitted, emittedByStart);
        QVERIFY(alive);

        // Polls while processing events, deferred deletions included, until the handler is gone.
        QTRY_VERIFY(!alive);
        // Compares the whole sequence, so a repeated answer fails too. For the row with another
        // thread it is {} + {12}.
        QCOMPARE(emitted, emittedByStart + emittedLater);
        QVERIFY(isMainThread);
        // The full log must match, so an unexpected extra line fails a row whose answers are
        // right.
        QCOMPARE(capture.lines(), log);
    }

    // A handler that never finalizes stays; nobody answers for it.
    void neverFinalized()
    {
        auto *handler = new ScriptedHandler;
        // An empty function that is set, unlike an unset one, keeps the base version from running
        // and answering.
        handler->start = [](ScriptedHandler *) {};
        QPointer<RequestHandler> alive(handler);
        handler->startAndDeleteLater();
        runEventLoopOnce();
        QVERIFY(alive);
        // No answer means no scheduled deletion, so the test has to free the handler itself.
        delete handler;
    }

    // The receiver owns the answer; without one (a connection that closed
    // meanwhile) the handler releases it. LeakSanitizer checks the release.
    void answerWithoutReceiver_data()
    {
        QTest::addColumn<bool>("isReceiverGone");
        QTest::newRow("never connected") << false;
        QTest::newRow("receiver deleted before the answer") << true;
    }

    void answerWithoutReceiver()
    {
        QFETCH(bool, isReceiverGone);
        auto *handler = new ScriptedHandler;
        // The answer is put off to a later turn so that the receiver can be destroyed between the
        // start and the emission.
        handler->start = [](ScriptedHandler *self) { self->continueLater(&ScriptedHandler::finishLater); };
        QPointer<RequestHandler> alive(handler);
        auto receiver = std::make_unique<QObject>();
        if (isReceiverGone)
            connect(handler, &RequestHandler::responseCreated, receiver.get(), [](Response *) { QFAIL("received"); });
        handler->startAndDeleteLater();
        // Destroying the context object also removes its connection, so the signal reaches nobody
        // when the step finally answers.
        receiver.reset();
        QTRY_VERIFY(!alive);
    }

    void continuation_data()
    {
        QTest::addColumn<bool>("isDeletedFirst");
        QTest::addColumn<int>("runs");
        QTest::newRow("runs once in a later turn") << false << 1;
        QTest::newRow("never runs for a deleted handler") << true << 0;
    }

    void continuation()
    {
        QFETCH(bool, isDeletedFirst);
        QFETCH(int, runs);

        int counted = 0;
        auto *handler = new ContinuingHandler(&counted);
        QPointer<RequestHandler> alive(handler);
        handler->startAndDeleteLater();
        // The step must not run inside the starting call, even though nothing else is pending.
        QCOMPARE(counted, 0);
        // The step is already queued at this point; it must be dropped with the handler rather
        // than run on a destroyed object.
        if (isDeletedFirst)
            delete handler;
        runEventLoopOnce();
        // A second turn gives a step that was queued twice the chance to show up as a count of 2.
        runEventLoopOnce();
        QCOMPARE(counted, runs);
        QVERIFY(!alive);
    }

    // Crosses the kind of failure with the kind of request. The text is compared only where the
    // request has an error answer, since a null answer carries none.
    void failedStepIsAnswered_data()
    {
        QTest::addColumn<bool>("hasErrorAnswer");
        QTest::addColumn<bool>("isStorageFailure");
        QTest::addColumn<QString>("errorText");

        const QString failure = QString::fromLatin1(RequestHandler::FailureText);
        const QString storage = QString::fromLatin1(RequestHandler::StorageFailureText);
        QTest::newRow("task stopped, request with an error answer") << true << false << failure;
        QTest::newRow("storage failure, request with an error answer") << true << true << storage;
        QTest::newRow("task stopped, request without one") << false << false << failure;
        QTest::newRow("storage failure, request without one") << false << true << storage;
    }

    // A later step that fails without an answer still answers once, as a
    // server error: the request's error answer where it has one, else a
    // null that the receiver answers its own error to (the web API's 500).
    // Nothing was emitted before, and the client waited for good.
    void failedStepIsAnswered()
    {
        QFETCH(bool, hasErrorAnswer);
        QFETCH(bool, isStorageFailure);
        QFETCH(QString, errorText);

        using client_server_protocol::ResponseErrorCode;
        RequestHandler *handler = nullptr;
        if (hasErrorAnswer) {
            // The concrete type is needed to set isStorageFailure, as the two handlers share only
            // the RequestHandler base.
            auto *ping = new FailingStepHandler<client_server_protocol::TcpPingRequest>(
                client_server_protocol::TcpPingRequest(21, 1, 0));
            ping->isStorageFailure = isStorageFailure;
            handler = ping;
        } else {
            auto *thumbnails = new FailingStepHandler<client_server_protocol::UserThumbnailsRequest>(
                client_server_protocol::UserThumbnailsRequest(21, FlatSet<qint64>(QList<qint64>{7})));
            thumbnails->isStorageFailure = isStorageFailure;
            handler = thumbnails;
        }
        QPointer<RequestHandler> alive(handler);
        QObject receiver;
        // Counted apart from the stored pointer, because a null answer leaves that pointer as
        // empty as no answer at all.
        int emissions = 0;
        std::unique_ptr<Response> answer;
        connect(handler, &RequestHandler::responseCreated, &receiver, [&](Response *response) {
            ++emissions;
            // Takes ownership, so the answer can be examined after the handler has been deleted.
            answer.reset(response);
        });

        LogCapture capture;
        handler->init(-1, nullptr, QByteArray(), QByteArray());
        handler->startAndDeleteLater();
        QTRY_VERIFY(!alive);
        QCOMPARE(emissions, 1);
        if (!hasErrorAnswer) {
            QVERIFY(!answer);
            return;
        }
        QVERIFY(answer);
        QCOMPARE(answer->type(), client_server_protocol::NetworkMessageType::TcpPingResponse);
        // The id of the request, 21, must come back in the error answer too, since that is what
        // ties the answer to its request.
        QCOMPARE(answer->requestId(), 21);
        QCOMPARE(answer->error().errorCode(), ResponseErrorCode::ServerError);
        QCOMPARE(answer->error().errorText(), errorText);
    }
};

QTEST_GUILESS_MAIN(RequestHandlerTest)
#include "RequestHandlerTest.moc"
