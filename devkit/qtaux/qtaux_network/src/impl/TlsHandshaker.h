#pragma once

#include <QMutex>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>

#include <functional>
#include <utility>
#include <vector>

class QSslSocket;
class QThread;

namespace qtaux_network_impl {

// The server side of TLS handshakes, on a thread of its own: the signature
// of a handshake (5 ms for an RSA 4096 key) must not hold up the thread
// that serves the clients, nor can a flood of handshakes. Each socket comes
// back to its home thread once encrypted; one whose handshake fails, whose
// peer leaves or that is not encrypted within the timeout is closed here.
class TlsHandshaker : public QObject
{
public:
    // Runs in the handshaker's thread with each encrypted socket, which then
    // has no parent and lives in the home thread already: the callee owns it
    // from here and hands it over there.
    using Encrypted = std::function<void(QSslSocket *socket)>;

    TlsHandshaker(const QSslCertificate &certificate, const QSslKey &privateKey, QThread *home, Encrypted encrypted);
    // In its own thread, which it ends with: closes what it still holds.
    ~TlsHandshaker() override;

    // Called in the home thread with a socket without parent that was moved
    // to the handshaker's thread; closed when not encrypted within timeout ms.
    void handshake(QSslSocket *socket, qint64 timeout);

private:
    void startQueued();
    void start(QSslSocket *socket, qint64 timeout);
    void handBack(QSslSocket *socket);

    const QSslCertificate m_certificate;
    const QSslKey m_privateKey;
    QThread *const m_home;
    const Encrypted m_encrypted;
    QMutex m_mutex;
    // Handed over, not yet started.
    std::vector<std::pair<QSslSocket *, qint64>> m_queued;
};

} // namespace qtaux_network_impl
