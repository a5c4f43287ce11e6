#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class HttpRequest;
class HttpRequestContext;
class HttpSession;
class HttpSessionPool;
class QTcpSocket;
class QThread;

namespace http_server_core_impl {
class HttpThreadQueue;
class HttpBodyBudget;
class HttpMadeAnswers;
class HttpRequestIntake;
}

// Serves HTTP/1.1 on sockets that are already connected and known to carry
// HTTP; each parsed request comes out of httpRequest() with its response.
//
// No client holds more than its share: a connection has at most
// MaxRequestsInFlight requests announced and not yet answered (reading
// pauses until an answer has left), a request's head must be complete
// within the head time-out of its first byte, a body and a response must
// move a byte within the progress time-out, and a connection without a
// request waits at most the keep-alive time-out. The bodies of all
// connections share two budgets, one in memory and one in temporary files.
//
// A connection may live in a thread of its own (setConnectionThreads):
// there its socket is read and written, TLS included, heads are parsed and
// bodies go to memory or to part files; the server's thread, which must be
// the application's main thread, sees whole requests and hands back whole
// answers. It takes a few requests per turn of its event loop, the
// connections' in turn, so that other work of that thread runs between.
class HttpServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxRequestsInFlight = 4;
    // Milliseconds.
    static constexpr int RequestHeadTimeout = 20000;
    static constexpr int ProgressTimeout = 20000;
    static constexpr int KeepAliveTimeout = 30000;
    // Bodies held in memory and in temporary files, all connections together.
    static constexpr qint64 MaxHeldMemoryBytes = qint64(256) * 1024 * 1024;
    static constexpr qint64 MaxHeldFileBytes = qint64(4) * 1024 * 1024 * 1024;

    // Bodies read without credentials, all connections together: their own
    // budget, so that anonymous clients never take the room of logged-in
    // ones.
    static constexpr qint64 MaxHeldAnonymousBytes = qint64(16) * 1024 * 1024;

    enum class HeadVerdict {
        // Answered from the head alone; the body is never read and the
        // connection closes after the answer.
        Answered,
        // The body is read and the whole request comes out of httpRequest()
        // later, in a context of its own. The head's context lives, never
        // answered, until that request or its refusal comes or the
        // connection ends: what the check parents to it lasts as long as
        // the body's reading.
        ReadBody,
        // As ReadBody, for a request without credentials: its body is held
        // in the anonymous budget and must come whole within the head's
        // time-out, not by a byte now and then.
        ReadAnonymousBody,
    };
    using RequestHeadCheck = std::function<HeadVerdict(HttpRequestContext *head)>;
    // The thread a new connection is to live in; null keeps it in the
    // server's thread.
    using ConnectionThreadPicker = std::function<QThread *()>;
    // Given the release of each ready answer, in the server's thread: the
    // answer leaves on release(true); on release(false) a bare 500 that
    // closes the connection leaves instead, for what the answer was to
    // tell may not hold (its request's writes were lost).
    using AnswerGate = std::function<void(std::function<void(bool isSound)> release)>;

    explicit HttpServer(QObject *parent = nullptr);
    ~HttpServer() override;

    HttpSessionPool *httpSessionPool() const { return m_sessionPool; }

    // Caps of a multipart body, which is read before any authentication:
    // its number of parts and its bytes. A body past either is answered 413
    // and its connection closed. For connections handled from here on.
    void setMultipartLimits(int maxParts, qint64 maxBodyBytes);
    int maxMultipartParts() const { return m_maxMultipartParts; }
    qint64 maxMultipartBodyBytes() const { return m_maxMultipartBodyBytes; }
    // Cap of a body held in memory; a larger one is answered 413 and its
    // connection closed. For connections handled from here on.
    void setMaxDefinedBodySize(qint64 bytes) { m_maxDefinedBodySize = bytes; }
    qint64 maxDefinedBodySize() const { return m_maxDefinedBodySize; }
    // A request whose body does not fit what is left is answered 503 and
    // its connection closed.
    void setMaxHeldBodyBytes(qint64 memoryBytes, qint64 fileBytes);
    const std::shared_ptr<http_server_core_impl::HttpBodyBudget> &memoryBudget() const { return m_memoryBudget; }
    const std::shared_ptr<http_server_core_impl::HttpBodyBudget> &fileBudget() const { return m_fileBudget; }
    const std::shared_ptr<http_server_core_impl::HttpBodyBudget> &anonymousBudget() const { return m_anonymousBudget; }
    // Where the parts' files of multipart bodies are made, the folder with
    // them when missing; the system's temporary folder when empty or when
    // it cannot be made. A receiver may keep a part's file by renaming it
    // within that folder's file system. For connections handled from here on.
    void setPartFileFolder(const QString &folder) { m_partFileFolder = folder; }
    QString partFileFolder() const { return m_partFileFolder; }

    const std::shared_ptr<http_server_core_impl::HttpRequestIntake> &requestIntake() const { return m_requestIntake; }
    http_server_core_impl::HttpMadeAnswers *madeAnswers() const { return m_madeAnswers.get(); }
    // Milliseconds; for connections handled from here on.
    void setTimeouts(int requestHead, int progress, int keepAlive);
    int requestHeadTimeout() const { return m_requestHeadTimeout; }
    int progressTimeout() const { return m_progressTimeout; }
    int keepAliveTimeout() const { return m_keepAliveTimeout; }

    // Asked for every request that carries a body, before a byte of it is read.
    void setRequestHeadCheck(RequestHeadCheck check) { m_requestHeadCheck = std::move(check); }
    HeadVerdict checkRequestHead(HttpRequestContext *head) const
    {
        return m_requestHeadCheck ? m_requestHeadCheck(head) : HeadVerdict::ReadBody;
    }
    bool hasRequestHeadCheck() const { return bool(m_requestHeadCheck); }

    // For connections handled from here on.
    void setConnectionThreads(ConnectionThreadPicker picker) { m_connectionThreadPicker = std::move(picker); }

    // Without a gate each answer leaves as soon as it is ready.
    void setAnswerGate(AnswerGate gate) { m_answerGate = std::move(gate); }
    void passAnswer(std::function<void(bool isSound)> release) const
    {
        if (m_answerGate)
            m_answerGate(std::move(release));
        else
            release(true);
    }

    virtual HttpSession *createHttpSession();
    virtual HttpRequestContext *createHttpRequestContext(HttpRequest *request);

public slots:
    void handleIncomingConnection(QTcpSocket *socket);

signals:
    // The receiver makes ctx's response ready exactly once and never deletes
    // ctx; the context dies with its connection, or on a later turn than
    // its response was made ready, once the answer's bytes are taken.
    void httpRequest(HttpRequestContext *ctx);

private:
    HttpSessionPool *m_sessionPool;
    int m_maxMultipartParts;
    qint64 m_maxMultipartBodyBytes;
    qint64 m_maxDefinedBodySize;
    std::shared_ptr<http_server_core_impl::HttpBodyBudget> m_memoryBudget;
    std::shared_ptr<http_server_core_impl::HttpBodyBudget> m_fileBudget;
    std::shared_ptr<http_server_core_impl::HttpBodyBudget> m_anonymousBudget;
    QString m_partFileFolder;
    std::shared_ptr<http_server_core_impl::HttpRequestIntake> m_requestIntake;
    const std::unique_ptr<http_server_core_impl::HttpMadeAnswers> m_madeAnswers;
    // One for each thread that connections live in.
    QHash<const QThread *, std::shared_ptr<http_server_core_impl::HttpThreadQueue>> m_threadQueues;
    int m_requestHeadTimeout = RequestHeadTimeout;
    int m_progressTimeout = ProgressTimeout;
    int m_keepAliveTimeout = KeepAliveTimeout;
    RequestHeadCheck m_requestHeadCheck;
    ConnectionThreadPicker m_connectionThreadPicker;
    AnswerGate m_answerGate;
};
