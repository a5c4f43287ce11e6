/*
 * Accepts TCP clients, refuses blocked IPv4 peers and sorts the rest by protocol. A descriptor
 * becomes a QSslSocket in incomingConnection(), and a resolver reports its protocol to
 * onIncomingConnectionProtocolResolved(), which emits the socket, closes it or sends it to a
 * handshake thread. Once encrypted it comes back through receiveEncrypted() and takeEncrypted()
 * for a second round. receiveEncrypted() runs on a handshake thread and touches only m_encrypted,
 * under the mutex. A shortage of descriptors starts a separate cycle of pauseForDescriptors() and
 * retryAccepting().
 */
#include "TcpListener.h"

#include "Ipv4Address.h"
#include "SslSocketLogger.h"
#include "TcpSocketProtocolResolver.h"
#include "ThreadHeapRelease.h"
#include "TlsHandshaker.h"

#include <QDebug>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using qtaux_network_impl::TcpSocketProtocolResolver;
using qtaux_network_impl::TlsHandshaker;

namespace {

// Documentation-only networks, so the built-in list refuses nobody real.
const char *const BlockedPeerAddressTexts[] = {"192.0.2.1", "198.51.100.1"};

std::vector<quint32> sortedUnique(std::vector<quint32> addresses)
{
    // std::unique drops only equal neighbours, so the sort comes first; isBlocked() needs the
    // order too.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    return addresses;
}

const std::vector<quint32> &blockedPeerAddresses()
{
    static const std::vector<quint32> addresses = [] {
        std::vector<quint32> parsed;
        for (const char *text : BlockedPeerAddressTexts) {
            const auto [valid, address] = ipv4AddressFromString(QString::fromLatin1(text));
            // A text that does not parse is left out, as its 0 would otherwise enter the list as
            // 0.0.0.0.
            if (valid)
                parsed.push_back(address);
        }
        return sortedUnique(std::move(parsed));
    }();
    return addresses;
}

} // namespace

TcpListener::TcpListener(const HostPort &address, const QSslCertificate &certificate, const QSslKey &privateKey,
                         QObject *parent)
    : QTcpServer(parent)
    , m_certificate(certificate)
    , m_privateKey(privateKey)
    , m_protocolTimeout(TcpSocketProtocolResolver::DefaultTimeout)
{
    connect(this, &QTcpServer::acceptError, this, &TcpListener::onAcceptError);
    qDebug().noquote() << "Preparing TcpListener, address: " << address.toHostPortString() << "...";
    // A host name, or an address in brackets, makes a null address, on
    // which QTcpServer listens on every interface.
    const QHostAddress host(address.m_host);
    if (host.isNull()) {
        qCritical().noquote() << "Error in TcpListener, address: " << address.toHostPortString()
                              << ", error: " << "The host is not an IP address";
        return;
    }
    // The system binds these, and no connection ever reaches them.
    if (host.isMulticast() || host.isBroadcast()) {
        qCritical().noquote() << "Error in TcpListener, address: " << address.toHostPortString()
                              << ", error: " << "The host is a multicast or broadcast address";
        return;
    }
    if (listen(host, address.m_port)) {
        // Address and port are read back from the server, since port 0 lets the system choose one.
        qDebug().noquote() << "TcpListener is waiting for incoming connections, address: "
                           << HostPort(serverAddress().toString(), serverPort()).toHostPortString() << "...";
    } else {
        qCritical().noquote() << "Error in TcpListener, address: " << address.toHostPortString()
                              << ", error: " << errorString();
    }
}

TcpListener::~TcpListener()
{
    // Each handshaker goes with its thread, and the sockets it holds with it.
    for (const std::unique_ptr<QThread> &thread : m_handshakeThreads) {
        // The handshakers call back into this object, so every thread must have ended before its
        // members go; a QThread must not be destroyed while running either.
        thread->quit();
        thread->wait();
    }
    // No handshake thread is left to add to the list, so it is read without the mutex.
    for (QSslSocket *socket : m_encrypted)
        delete socket;
}

void TcpListener::setProtocolTimeout(qint64 milliseconds)
{
    m_protocolTimeout = milliseconds;
}

void TcpListener::setBlockedPeerAddresses(const QList<quint32> &addresses)
{
    // An empty list is still a set value and blocks nobody, whereas an unset one leaves the
    // built-in list in force.
    m_blockedPeerAddresses = sortedUnique(std::vector<quint32>(addresses.cbegin(), addresses.cend()));
}

namespace {

// The soft limit of open files, 0 when there is none to keep clear of.
qintptr openFilesLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return qintptr(limit.rlim_cur);
}

} // namespace

// Descriptors are handed out lowest first: one numbered this high means
// that fewer than the headroom are left.
bool TcpListener::isWithinDescriptorHeadroom(qintptr descriptor)
{
    const qintptr limit = openFilesLimit();
    // With a limit of 1024 and a headroom of 32, 992 is the first descriptor that counts: only the
    // 31 numbers from 993 to 1023 lie above it.
    return limit > 0 && descriptor >= limit - DescriptorHeadroom;
}

void TcpListener::onAcceptError(QAbstractSocket::SocketError error)
{
    // QTcpServer has paused accepting already.
    pauseForDescriptors(QStringLiteral("accept failed: %1 %2").arg(int(error)).arg(errorString()));
}

void TcpListener::pauseForDescriptors(const QString &reason)
{
    // A further report during a pause must not start a second chain of retry timers.
    if (m_isPaused)
        return;
    m_isPaused = true;
    // QTcpServer accepts on in the turn that paused unless its pending
    // bound is reached: none may be pending while paused.
    pauseAccepting();
    setMaxPendingConnections(0);
    if (m_pauses++ == 0)
        qWarning().noquote() << "Accepting paused," << reason << "; looking again every" << AcceptRetryDelay << "ms";
    QTimer::singleShot(AcceptRetryDelay, this, &TcpListener::retryAccepting);
}

void TcpListener::retryAccepting()
{
    // Once the listener is closed the chain of retries ends here.
    if (!isListening())
        return;
    // The lowest free descriptor tells whether the headroom is back.
    const int probe = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    // Only the number of the probe matters, so it is given back at once and takes nothing from the
    // headroom it measures.
    if (probe >= 0)
        ::close(probe);
    if (probe < 0 || isWithinDescriptorHeadroom(probe)) {
        QTimer::singleShot(AcceptRetryDelay, this, &TcpListener::retryAccepting);
        return;
    }
    qWarning() << "Accepting again after" << m_pauses << "pauses";
    m_pauses = 0;
    m_isPaused = false;
    // The bound of 0 set by the pause has to be lifted as well, or QTcpServer would stop again
    // before its next accept.
    setMaxPendingConnections(MaxPendingConnections);
    resumeAccepting();
}

// Replaces QTcpServer's own handling, which would queue a plain QTcpSocket: the socket is made
// here as a QSslSocket, so that the same object can later be encrypted, and goes straight to
// classification.
void TcpListener::incomingConnection(qintptr socketDescriptor)
{
    // This client is served; the next ones wait until descriptors are free.
    if (isWithinDescriptorHeadroom(socketDescriptor))
        pauseForDescriptors(QStringLiteral("%1 descriptors or fewer left under the open-files limit")
                                .arg(DescriptorHeadroom));
    auto *socket = new QSslSocket();
    new SslSocketLogger(socket);
    if (!socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        qCritical() << "Failed to call QSslSocket::setSocketDescriptor(), socket descriptor: " << socketDescriptor;
        socket->deleteLater();
        return;
    }
    socket->setReadBufferSize(ReadBufferSize);
    bool isIpv4 = false;
    quint32 peerAddress = socket->peerAddress().toIPv4Address(&isIpv4);
    if (!isIpv4)
        peerAddress = 0;
    if (isBlocked(peerAddress)) {
        qDebug() << "Blocked:" << ipv4AddressToString(peerAddress);
        socket->deleteLater();
        return;
    }
    onIncomingConnection(socket);
}

// Entered with the plain connection and, when that shows a TLS handshake, again with the same
// socket once encrypted; each round gets a new resolver and the full timeout.
void TcpListener::onIncomingConnection(QSslSocket *qSslSocket)
{
    auto *resolver = new TcpSocketProtocolResolver(qSslSocket, this, m_protocolTimeout);
    connect(resolver, &TcpSocketProtocolResolver::resolved, this, &TcpListener::onIncomingConnectionProtocolResolved);
}

void TcpListener::onIncomingConnectionProtocolResolved()
{
    // The resolver is known only as the sender of the signal, so a direct call finds none and does
    // nothing.
    auto *resolver = qobject_cast<TcpSocketProtocolResolver *>(sender());
    if (!resolver)
        return;
    // The socket is taken out before the resolver goes. The resolver is still emitting its signal
    // at this point, hence deleteLater() and not delete.
    QSslSocket *socket = resolver->takeSocket();
    resolver->deleteLater();
    if (!socket)
        return;

    // A case that returns has passed the socket on; one that breaks leaves it to be closed at the
    // end of the function.
    switch (resolver->protocol()) {
    case TcpSocketProtocolResolver::DataFrameProtocol:
        if (socket->isEncrypted()) {
            emit newDataFrameConnection(socket);
            return;
        }
        qCritical() << "DataFrame protocol on non-encrypted socket is not supported " << socket->peerAddress().toString();
        break;
    case TcpSocketProtocolResolver::HttpProtocol:
        emit newHttpConnection(socket);
        return;
    case TcpSocketProtocolResolver::SslHandshake:
        // Refusing TLS inside TLS limits a connection to one handshake and so to two rounds of
        // classification.
        if (socket->isEncrypted()) {
            qCritical() << "Trying to initiate SSL-Handshake on already encrypted socket, aborting connection...";
            break;
        }
        if (m_certificate.isNull() || m_privateKey.isNull()) {
            qCritical() << "Failed to initiate SSL-Handshake, m_certificate or/and m_privateKey are NULLs";
            break;
        }
        handshake(socket);
        return;
    case TcpSocketProtocolResolver::NotYetKnown:
    case TcpSocketProtocolResolver::UnknownProtocol:
        qCritical() << "Unknown protocol on " << socket->peerAddress().toString();
        break;
    }
    socket->deleteLater();
}

void TcpListener::handshake(QSslSocket *socket)
{
    // Each handshake adds one thread until the smaller of HandshakeThreads and the core count is
    // reached, with at least one even if the count is unknown. On two cores the first two sockets
    // each start a thread, and the third goes back to the first (2 % 2 = 0).
    if (m_handshakers.size() < size_t(HandshakeThreads)
        && m_handshakers.size() < size_t(std::max(1, QThread::idealThreadCount()))) {
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(QStringLiteral("TlsHandshake"));
        // The listener outlives its handshake threads.
        auto *handshaker = new TlsHandshaker(m_certificate, m_privateKey, this->thread(),
                                             [this](QSslSocket *encrypted) { receiveEncrypted(encrypted); });
        // Done before the thread starts, while the handshaker still belongs to the current thread,
        // which alone may move it.
        handshaker->moveToThread(thread.get());
        ThreadHeapRelease::watch(handshaker);
        // The deferred delete is carried out by the ending thread itself, so the handshaker is
        // destroyed in the thread it lives in.
        connect(thread.get(), &QThread::finished, handshaker, &QObject::deleteLater);
        thread->start();
        m_handshakeThreads.push_back(std::move(thread));
        m_handshakers.push_back(handshaker);
    }
    TlsHandshaker *handshaker = m_handshakers[m_nextHandshaker++ % m_handshakers.size()];
    // Qt lets only the thread an object lives in push it elsewhere, and only without a parent. The
    // listener then leaves the socket alone until it comes back through receiveEncrypted().
    socket->moveToThread(handshaker->thread());
    handshaker->handshake(socket, m_protocolTimeout);
}

void TcpListener::receiveEncrypted(QSslSocket *socket)
{
    QMutexLocker lock(&m_encryptedMutex);
    m_encrypted.push_back(socket);
    // Only the socket that finds the list empty posts a call, since takeEncrypted() takes all
    // there are: three arriving before it runs make sizes 1, 2 and 3 but one call. The queued
    // connection carries it to the listener's thread.
    if (m_encrypted.size() == 1)
        QMetaObject::invokeMethod(this, &TcpListener::takeEncrypted, Qt::QueuedConnection);
}

void TcpListener::takeEncrypted()
{
    std::vector<QSslSocket *> encrypted;
    {
        QMutexLocker lock(&m_encryptedMutex);
        // The swap keeps the lock short, so handshake threads do not wait while resolvers are
        // made. It also empties the member, so the next arrival posts a new call and the
        // destructor no longer deletes these sockets.
        encrypted.swap(m_encrypted);
    }
    for (QSslSocket *socket : encrypted)
        onIncomingConnection(socket);
}

bool TcpListener::isBlocked(quint32 address) const
{
    const std::vector<quint32> &addresses =
        m_blockedPeerAddresses ? *m_blockedPeerAddresses : blockedPeerAddresses();
    // Relies on both lists having gone through sortedUnique(); in an unsorted one the search could
    // miss an address.
    return std::binary_search(addresses.cbegin(), addresses.cend(), address);
}
