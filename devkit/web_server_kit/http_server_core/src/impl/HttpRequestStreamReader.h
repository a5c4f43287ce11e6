#pragma once

#include "HttpServer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class HttpRequest;
class QIODevice;

namespace http_server_core_impl {

class HeldBodyBytes;
class HttpBodyBudget;
class HttpContentAbstractReader;
struct HttpRequestData;

// Reads the requests of one connection, one after another, and announces
// each one complete request; refused input ends in error().
class HttpRequestStreamReader : public QObject
{
    Q_OBJECT

public:
    // Largest body held in memory, unless set.
    static constexpr qint64 MaxDefinedBodySize = 209715200;
    // Unread input a connection may buffer once a multipart body starts:
    // what one pass of its thread decrypts and copies. At the start of an
    // upload those buffers are new memory whose pages fault in; 1 MiB held
    // the thread's other connections up to 13 ms a pass.
    static constexpr qint64 MultipartReadBufferSize = 262144;

    // Where the reader is in the current request.
    enum class Phase { BetweenRequests, Head, Body };

    // Takes a socket; any other sequential device works the same way, without
    // the read buffer cap.
    HttpRequestStreamReader(QIODevice *socket, QObject *parent);
    ~HttpRequestStreamReader() override;

    HttpRequestData *requestData() const { return m_data; }
    // Caps of the multipart bodies read from here on.
    void setMultipartLimits(int maxParts, qint64 maxBodyBytes);
    // Cap of a body held in memory (a larger one is answered 413), and the
    // budgets that in-memory bodies and the parts' temporary files of all
    // connections share (past them a request is answered 503). Null budgets
    // count nothing.
    void setBodyLimits(qint64 maxDefinedBodySize, std::shared_ptr<HttpBodyBudget> memoryBudget,
                       std::shared_ptr<HttpBodyBudget> fileBudget);
    // Where the parts' files of the multipart bodies read from here on are
    // made; the system's temporary folder when empty.
    void setPartFileFolder(const QString &folder) { m_partFileFolder = folder; }
    // Each request with a body to read is first announced by headReady(),
    // and nothing more is read until continueAfterHead().
    void setHeadsChecked(bool checked) { m_headsChecked = checked; }
    // Bodies read without credentials take from this budget instead.
    void setAnonymousBudget(std::shared_ptr<HttpBodyBudget> budget) { m_anonymousBudget = std::move(budget); }
    // Answered: the request was answered from its head, its body is never
    // read and nothing after it. Otherwise its body is read next.
    void continueAfterHead(HttpServer::HeadVerdict verdict);
    // Stops reading requests: what the peer still sends is dropped.
    void stopReading();
    // The body being read was let through without credentials.
    bool isAnonymousBody() const { return m_isAnonymousBody; }
    bool isAwaitingHeadVerdict() const { return m_awaitingHeadVerdict; }

    // From here on input that waits is not read at once: the scheduler is
    // told, and calls onTcpSocketReadyRead() when the thread has room.
    // isNewInput: the socket just took bytes, rather than holding more
    // after a request.
    using ReadScheduler = std::function<void(bool isNewInput)>;
    void setReadScheduler(ReadScheduler scheduler);

    // A paused reader reads nothing; the socket's buffer and then the
    // peer's window fill up. It also pauses on its own while the writes of
    // a multipart body's files are behind, until they move on.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused || m_writesBehind; }
    Phase phase() const;
    // Bytes taken from the socket so far.
    qint64 bytesConsumed() const { return m_bytesConsumed; }

public slots:
    void onTcpSocketReadyRead();

signals:
    void httpRequestReady(HttpRequest *request);
    // The head of a request whose body waits for continueAfterHead(); the
    // receiver takes the head over.
    void headReady(HttpRequest *head);
    // The body of a request that waits for "100 Continue" is read from
    // here on: the receiver may tell the client to send it.
    void continueExpected();
    void error();
    // A request refused by the server itself (413, 503): its line without
    // headers or body. Nothing more is read.
    void refused(HttpRequest *request, int statusCode);
    // A pass over the socket ended; the phase or the bytes consumed may
    // have changed.
    void readPassEnded();

private:
    HttpContentAbstractReader *bodyReader();
    // A request that other readers, a proxy in front among them, may frame
    // otherwise: it is read as ever, and is the last one read.
    bool isFramingInDoubt(bool hasLooseFramingHeader) const;
    // A multipart body that ended short of its Content-Length makes its
    // request the last.
    void checkMultipartLength();
    bool hasBodyToRead() const;
    // Starts reading the body; false on the error path.
    bool startBody();
    void reset();
    void takeErrorPath();
    void refuse(int statusCode);
    // False when the read ended on an error path.
    bool readOk(int result);
    void readPass();
    // Hands the held body bytes over to what holds them now.
    void handOverHeldBytes(HttpRequest *request);
    void scheduleReadIfBuffered();
    void scheduleRead();
    // From the pool, through the event loop: a part file's writes moved on.
    void onPartWritesMoved();

    // Guarded: a read scheduled for the next turn may outlive the socket.
    QPointer<QIODevice> m_socket;
    HttpRequestData *m_data = nullptr;
    HttpContentAbstractReader *m_reader = nullptr;
    int m_maxMultipartParts;
    qint64 m_maxMultipartBodyBytes;
    qint64 m_maxDefinedBodySize = MaxDefinedBodySize;
    std::shared_ptr<HttpBodyBudget> m_memoryBudget;
    std::shared_ptr<HttpBodyBudget> m_anonymousBudget;
    bool m_isAnonymousBody = false;
    std::shared_ptr<HttpBodyBudget> m_fileBudget;
    QString m_partFileFolder;
    ReadScheduler m_readScheduler;
    // The body bytes of the request being read.
    HeldBodyBytes *m_held = nullptr;
    bool m_headsChecked = false;
    bool m_awaitingHeadVerdict = false;
    bool m_paused = false;
    bool m_writesBehind = false;
    bool m_discarding = false;
    // The request being read is the last one: its answer closes the
    // connection.
    bool m_isLastRequest = false;
    qint64 m_bytesConsumed = 0;
};

} // namespace http_server_core_impl
