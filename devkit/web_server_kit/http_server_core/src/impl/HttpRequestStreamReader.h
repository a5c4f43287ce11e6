#pragma once

#include <QObject>
#include <QPointer>

class HttpRequest;
class QIODevice;

namespace http_server_core_impl {

class HttpContentAbstractReader;
struct HttpRequestData;

// Reads the requests of one connection, one after another, and announces
// each one complete request; refused input ends in error().
class HttpRequestStreamReader : public QObject
{
    Q_OBJECT

public:
    // Largest body held in memory.
    static constexpr qint64 MaxDefinedBodySize = 209715200;
    // Unread input a connection may buffer once a multipart body starts.
    static constexpr qint64 MultipartReadBufferSize = 1048576;

    // Takes a socket; any other sequential device works the same way, without
    // the read buffer cap.
    HttpRequestStreamReader(QIODevice *socket, QObject *parent);
    ~HttpRequestStreamReader() override;

    HttpRequestData *requestData() const { return m_data; }
    // Caps of the multipart bodies read from here on.
    void setMultipartLimits(int maxParts, qint64 maxBodyBytes);

public slots:
    void onTcpSocketReadyRead();

signals:
    void httpRequestReady(HttpRequest *request);
    void error();
    // A body past the caps: the request's line without headers or body,
    // to be answered 413 and the connection closed. Nothing more is read.
    void payloadTooLarge(HttpRequest *request);

private:
    HttpContentAbstractReader *bodyReader() const;
    void reset();
    void takeErrorPath();
    void refuseTooLarge();
    // False when the read ended on an error path.
    bool readOk(int result);
    void scheduleReadIfBuffered();

    // Guarded: a read scheduled for the next turn may outlive the socket.
    QPointer<QIODevice> m_socket;
    HttpRequestData *m_data = nullptr;
    HttpContentAbstractReader *m_reader = nullptr;
    int m_maxMultipartParts;
    qint64 m_maxMultipartBodyBytes;
};

} // namespace http_server_core_impl
