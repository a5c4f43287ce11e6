/*
 * Keeps a one-shot countdown running while no connection is open and quits the application when it
 * runs out. Connection signals lead to one check that reads the current counts rather than
 * tracking changes, so repeated calls do no harm.
 */
#include "CorvanServerIdleDetector.h"

#include "CorvanServer.h"
#include "GreenTimer.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"

#include <QCoreApplication>
#include <QDebug>

CorvanServerIdleDetector::CorvanServerIdleDetector(int idleTimeoutInSec, TcpConnectionPool *tcpConnectionPool,
                                                   QObject *parent)
    : QObject(parent)
    , m_tcpConnectionPool(tcpConnectionPool)
    , m_idleTimer(new GreenTimer(this))
{
    connect(m_tcpConnectionPool, &TcpConnectionPool::connectionCreated, this,
            &CorvanServerIdleDetector::checkConnections);
    connect(m_tcpConnectionPool, &TcpConnectionPool::connectionDestroyed, this,
            &CorvanServerIdleDetector::checkConnections);
    m_idleTimer->setSingleShot(true);
    // Widened before multiplying: 3000000 seconds make 3000000000 milliseconds, more than a 32-bit
    // int holds.
    m_idleTimer->setInterval(qint64(idleTimeoutInSec) * 1000);
    connect(m_idleTimer, &GreenTimer::timeout, this, &CorvanServerIdleDetector::onIdleTimeout);
    // Starts the countdown at once if nobody is connected, so a server no client ever reaches
    // quits too.
    checkConnections();
}

void CorvanServerIdleDetector::followWebConnections(CorvanServer *server)
{
    m_server = server;
    connect(m_server, &CorvanServer::webConnectionCountChanged, this, &CorvanServerIdleDetector::checkConnections);
    // Web connections may be open already; the countdown begun without them must then stop.
    checkConnections();
}

void CorvanServerIdleDetector::checkConnections()
{
    if (m_tcpConnectionPool->connectionCount() > 0 || (m_server && m_server->webConnectionCount() > 0)) {
        if (m_idleTimer->isActive()) {
            m_idleTimer->stop();
            qDebug() << "Idle timeout canceled by incoming connection.";
        }
        return;
    }
    // A running countdown is left alone, as starting it again would postpone the quit.
    if (!m_idleTimer->isActive()) {
        m_idleTimer->start();
        qDebug() << "Idle timeout is set to" << m_idleTimer->interval() / 1000 << "seconds.";
    }
}

void CorvanServerIdleDetector::onIdleTimeout()
{
    qInfo() << "Quit by idle timeout";
    QCoreApplication::quit();
}
