#pragma once

#include <QObject>
#include <QPointer>

class CorvanServer;
class GreenTimer;
class TcpConnectionPool;

// In cloud mode, quits the application after the given number of seconds
// without any client connection; the count starts again whenever the last
// connection goes. Main thread only.
class CorvanServerIdleDetector : public QObject
{
    Q_OBJECT

public:
    CorvanServerIdleDetector(int idleTimeoutInSec, TcpConnectionPool *tcpConnectionPool, QObject *parent);

    // The server's web connections (requests, downloads, event sockets)
    // count as connections too.
    void followWebConnections(CorvanServer *server);

    Q_INVOKABLE void checkConnections();
    Q_INVOKABLE void onIdleTimeout();

private:
    TcpConnectionPool *m_tcpConnectionPool;
    QPointer<CorvanServer> m_server;
    GreenTimer *m_idleTimer;
};
