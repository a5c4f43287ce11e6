#pragma once

#include <QObject>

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

    Q_INVOKABLE void checkConnections();
    Q_INVOKABLE void onIdleTimeout();

private:
    TcpConnectionPool *m_tcpConnectionPool;
    GreenTimer *m_idleTimer;
};
