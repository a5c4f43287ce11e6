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

public slots:
    void onTcpSocketReadyRead();

signals:
    void httpRequestReady(HttpRequest *request);
    void error();

private:
    HttpContentAbstractReader *bodyReader() const;
    void reset();
    void takeErrorPath();
    void scheduleReadIfBuffered();

    // Guarded: a read scheduled for the next turn may outlive the socket.
    QPointer<QIODevice> m_socket;
    HttpRequestData *m_data = nullptr;
    HttpContentAbstractReader *m_reader = nullptr;
};

} // namespace http_server_core_impl
