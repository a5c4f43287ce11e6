#include "TlsHandshaker.h"

#include "GreenTimer.h"

#include <QCoreApplication>
#include <QSslSocket>
#include <QThread>

namespace qtaux_network_impl {

TlsHandshaker::TlsHandshaker(const QSslCertificate &certificate, const QSslKey &privateKey, QThread *home,
                             Encrypted encrypted)
    : m_certificate(certificate)
    , m_privateKey(privateKey)
    , m_home(home)
    , m_encrypted(std::move(encrypted))
{
}

TlsHandshaker::~TlsHandshaker()
{
    for (const auto &[socket, timeout] : m_queued)
        delete socket;
}

void TlsHandshaker::handshake(QSslSocket *socket, qint64 timeout)
{
    // Queued here rather than in the posted call, so that a thread stopped
    // before the call closes the socket all the same.
    QMutexLocker lock(&m_mutex);
    m_queued.emplace_back(socket, timeout);
    if (m_queued.size() == 1)
        QMetaObject::invokeMethod(this, &TlsHandshaker::startQueued, Qt::QueuedConnection);
}

void TlsHandshaker::startQueued()
{
    std::vector<std::pair<QSslSocket *, qint64>> queued;
    {
        QMutexLocker lock(&m_mutex);
        queued.swap(m_queued);
    }
    for (const auto &[socket, timeout] : queued)
        start(socket, timeout);
}

void TlsHandshaker::start(QSslSocket *socket, qint64 timeout)
{
    // Owned here until handed back: a stopped thread takes it along.
    socket->setParent(this);
    // What watches the handshake; made inert before the socket moves on.
    auto *watch = new QObject(socket);
    auto *timer = new GreenTimer(watch);
    timer->setInterval(timeout);
    timer->setSingleShot(true);
    connect(timer, &GreenTimer::timeout, socket, &QObject::deleteLater);
    connect(socket, &QAbstractSocket::disconnected, watch, [socket] { socket->deleteLater(); });
    // The socket ends the turn that encrypted it before it may move.
    connect(
        socket, &QSslSocket::encrypted, watch,
        [this, socket, watch, timer] {
            delete timer;
            disconnect(socket, nullptr, watch, nullptr);
            watch->deleteLater();
            handBack(socket);
        },
        Qt::QueuedConnection);
    socket->setPrivateKey(m_privateKey);
    socket->setLocalCertificate(m_certificate);
    socket->startServerEncryption();
    timer->start();
}

void TlsHandshaker::handBack(QSslSocket *socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    socket->setParent(nullptr);
    // A time-out that fired behind the encryption left its deletion
    // posted; it would move along and could delete the socket in the home
    // thread before the hand-over below is posted to it.
    QCoreApplication::removePostedEvents(socket, QEvent::DeferredDelete);
    socket->moveToThread(m_home);
    m_encrypted(socket);
}

} // namespace qtaux_network_impl
