/*
 * Holds each new socket in a table, with its signal connections and a one-shot timer, until enough
 * bytes have arrived to compare with the probe. handleConnection() registers the socket, a queued
 * readyRead runs detect(), and forget() drops the entry before the socket is handed on or closed,
 * so that one socket gets one outcome.
 */
#include "SocketTypeDetector.h"

#include <QDebug>
#include <QTcpSocket>
#include <QTimer>

namespace http_request_processor_impl {

SocketTypeDetector::SocketTypeDetector(const QString &eventPath, QObject *parent, int timeout)
    : QObject(parent)
    , m_eventPath(eventPath)
    , m_probe(QByteArrayLiteral("GET ") + eventPath.toLatin1() + QByteArrayLiteral(" "))
    , m_timeout(timeout)
{
}

SocketTypeDetector::~SocketTypeDetector()
{
    // At a stop the loop may end between a socket's bytes and the turn
    // that classifies it.
    const QList<QTcpSocket *> pending = m_pending.keys();
    for (QTcpSocket *socket : pending) {
        // Forgotten first, so that the signals of a dying socket no longer run this detector's
        // handlers.
        forget(socket);
        delete socket;
    }
}

void SocketTypeDetector::handleConnection(QTcpSocket *socket)
{
    if (!socket || m_pending.contains(socket))
        return;
    // A closed socket can still be classified when enough bytes are already buffered; otherwise no
    // more will come.
    if (socket->state() != QAbstractSocket::ConnectedState && socket->bytesAvailable() < m_probe.size()) {
        socket->deleteLater();
        return;
    }
    QList<QMetaObject::Connection> connections;
    connections.append(connect(
        socket, &QIODevice::readyRead, this, [this, socket] { detect(socket); }, Qt::QueuedConnection));
    // A peer that leaves before it is classified takes its socket with it.
    connections.append(connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        forget(socket);
        socket->deleteLater();
    }));
    connections.append(connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); }));
    auto *timeout = new QTimer(this);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [this, socket] {
        qInfo().noquote() << "Closing a connection of" << socket->peerAddress().toString()
                          << "- too few bytes to tell HTTP from the event socket in time";
        // Forgotten before abort(), whose disconnected signal would otherwise run the handler
        // above as well.
        forget(socket);
        socket->abort();
        socket->deleteLater();
    });
    timeout->start(m_timeout);
    m_pending.insert(socket, {connections, timeout});
    // Bytes that came before the connect above gave no signal here. The queued connection still
    // leaves detect() to a later turn.
    if (socket->bytesAvailable() > 0)
        emit socket->readyRead();
}

void SocketTypeDetector::detect(QTcpSocket *socket)
{
    // A queued call can arrive after the socket was forgotten, so the pointer is looked up before
    // it is used.
    if (!m_pending.contains(socket) || socket->bytesAvailable() < m_probe.size())
        return;
    // For the path "/ev" the probe is the 8 bytes "GET /ev ": "GET /ev HTTP/1.1" matches, "GET
    // /evx HTTP/1.1" does not.
    const bool isEventConnection = socket->peek(m_probe.size()) == m_probe;
    forget(socket);
    if (isEventConnection)
        emit newWebSocketConnection(socket);
    else
        emit newTcpSocketConnection(socket);
}

void SocketTypeDetector::forget(QTcpSocket *socket)
{
    // An unknown socket yields an empty entry with a null timer, so a repeated call does nothing.
    const Pending pending = m_pending.take(socket);
    for (const QMetaObject::Connection &connection : pending.connections)
        disconnect(connection);
    // Not deleted at once: forget() may run from the timer's own signal.
    if (pending.timeout) {
        pending.timeout->stop();
        pending.timeout->deleteLater();
    }
}

} // namespace http_request_processor_impl
