#pragma once

#include "client_server_protocol/Response.h"

#include <QByteArray>
#include <QObject>

#include <functional>

class CorvanServer;
class TcpConnection;
class UserSession;

// Carries out one request and answers it with exactly one response, then
// deletes itself. The caller constructs it (a factory does), calls init,
// connects responseCreated, calls startAndDeleteLater once and never
// touches it again: the handler may already be scheduled for deletion.
//
// A synchronous handler overrides handle(); the base startAndDeleteLater
// finalizes with its result. An asynchronous handler overrides
// startAndDeleteLater, stays alive while it waits, and calls finalize once
// when the answer is ready (from another thread through a queued call).
// Main thread only.
class RequestHandler : public QObject
{
    Q_OBJECT

public:
    // The answer's text to a storage failure (a full disk).
    static constexpr char StorageFailureText[] = "The server could not carry out the request: storage error";
    // The answer's text to a step that failed without an answer.
    static constexpr char FailureText[] = "The server could not carry out the request";

    RequestHandler();
    ~RequestHandler() override;

    // Deletes every handler of the server, finished or still waiting, as
    // the server goes: a stop ends the event loop before their later steps
    // and deferred deletions.
    static void deleteAllOf(const CorvanServer *server);

    void init(qint64 userId, CorvanServer *server, const QByteArray &connectionId, const QByteArray &userSessionId);

    virtual void startAndDeleteLater();

    // Hands the response (owned by the receiver from then on) to
    // responseCreated and schedules the deletion. A null one (a thread-pool
    // task stopped by the crash guard) is logged and answered as a server
    // error (answerServerError). A second call is a programming error:
    // logged, the response dropped, nothing emitted.
    Q_INVOKABLE void finalize(client_server_protocol::Response *response);

    // Runs a step of a later turn of the event loop (a continuation, a
    // result from the thread pool). A storage failure in it answers the
    // request as a server error (answerServerError), unless it was
    // answered already: a handler never answered would hold its
    // connection's place for good.
    void runLaterStep(const std::function<void()> &step);

    // The answer to a storage failure, owned by the caller; null when there
    // is none to give.
    client_server_protocol::Response *createStorageFailureResponse() const;
    // The request's error answer with a server error of that text, owned by
    // the caller; null when there is none to give.
    virtual client_server_protocol::Response *createServerErrorResponse(const QString &text) const;

    bool isFinalized() const { return m_isFinalized; }
    qint64 userId() const { return m_userId; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    const QByteArray &connectionId() const { return m_connectionId; }
    CorvanServer *server() const { return m_server; }
    // The connection the request came on: null for the web API, and once
    // the connection has closed.
    TcpConnection *tcpConnection() const;
    // The requester's session: null before login, and once it has ended.
    UserSession *userSession() const;

    // Answers the request as a server error of that text and schedules the
    // deletion: the request's own error answer where it has one; else an
    // error event to its connection, as for a refused request, and a null
    // to responseCreated, whose receiver answers its own error (the web
    // API's 500). Nothing once answered.
    void answerServerError(const QString &text);

signals:
    void responseCreated(client_server_protocol::Response *response);

protected:
    // The work of a synchronous handler; the response is owned by the caller.
    virtual client_server_protocol::Response *handle();

    // Runs the member function in a later turn of the event loop, never
    // after this handler has been deleted.
    template<typename Handler>
    void continueLater(void (Handler::*function)())
    {
        QMetaObject::invokeMethod(
            this, [this, function] { runLaterStep([this, function] { (static_cast<Handler *>(this)->*function)(); }); },
            Qt::QueuedConnection);
    }

private:
    QByteArray m_connectionId;
    QByteArray m_userSessionId;
    qint64 m_userId = 0;
    CorvanServer *m_server = nullptr;
    bool m_isFinalized = false;
};

Q_DECLARE_METATYPE(client_server_protocol::Response *)
