#pragma once

#include <QObject>
#include <QPointer>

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
    // Unread input a connection may buffer once a multipart body starts.
    static constexpr qint64 MultipartReadBufferSize = 1048576;

    // Where the reader is in the current request.
    enum class Phase { BetweenRequests, Head, Body };

    // Answers true when it has answered the request itself from its head
    // (and taken the head over): its body is then never read. False lets
    // the body be read; the head is deleted.
    using HeadCheck = std::function<bool(HttpRequest *head)>;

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
    // Asked for each request with a body to read, before any of it is read.
    void setHeadCheck(HeadCheck check) { m_headCheck = std::move(check); }

    // A paused reader reads nothing; the socket's buffer and then the
    // peer's window fill up.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    Phase phase() const;
    // Bytes taken from the socket so far.
    qint64 bytesConsumed() const { return m_bytesConsumed; }

public slots:
    void onTcpSocketReadyRead();

signals:
    void httpRequestReady(HttpRequest *request);
    void error();
    // A request refused by the server itself (413, 503): its line without
    // headers or body. Nothing more is read.
    void refused(HttpRequest *request, int statusCode);
    // A pass over the socket ended; the phase or the bytes consumed may
    // have changed.
    void readPassEnded();

private:
    HttpContentAbstractReader *bodyReader();
    bool hasBodyToRead() const;
    void reset();
    void takeErrorPath();
    void refuse(int statusCode);
    // Stops reading requests: what the peer still sends is dropped.
    void stopReading();
    // False when the read ended on an error path.
    bool readOk(int result);
    void readPass();
    // Hands the held body bytes over to what holds them now.
    void handOverHeldBytes(HttpRequest *request);
    void scheduleReadIfBuffered();

    // Guarded: a read scheduled for the next turn may outlive the socket.
    QPointer<QIODevice> m_socket;
    HttpRequestData *m_data = nullptr;
    HttpContentAbstractReader *m_reader = nullptr;
    int m_maxMultipartParts;
    qint64 m_maxMultipartBodyBytes;
    qint64 m_maxDefinedBodySize = MaxDefinedBodySize;
    std::shared_ptr<HttpBodyBudget> m_memoryBudget;
    std::shared_ptr<HttpBodyBudget> m_fileBudget;
    // The body bytes of the request being read.
    HeldBodyBytes *m_held = nullptr;
    HeadCheck m_headCheck;
    bool m_paused = false;
    bool m_discarding = false;
    qint64 m_bytesConsumed = 0;
};

} // namespace http_server_core_impl
