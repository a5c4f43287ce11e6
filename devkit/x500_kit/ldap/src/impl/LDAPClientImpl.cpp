/*
 * Runs a directory connection as a state machine over one socket. A request is checked against
 * m_state, written with a fresh message id and, except for bind and unbind, answered with a result
 * object given the same id. Incoming octets gather in m_readBuffer; each reading pass cuts at most
 * one message from it, decodes it in place or, when large, on the thread pool, and announces it by
 * signal. m_connectionNumber and m_life keep a late decoding from reaching a newer connection or a
 * deleted client.
 */
#include "LDAPClientImpl.h"

#include "LDAPMessage.h"
#include "LDAPMessageAddRequest.h"
#include "LDAPMessageBindRequest.h"
#include "LDAPMessageBindResponse.h"
#include "LDAPMessageCompareRequest.h"
#include "LDAPMessageDeleteRequest.h"
#include "LDAPMessageFrame.h"
#include "LDAPMessageModifyDNRequest.h"
#include "LDAPMessageModifyRequest.h"
#include "LDAPMessageSearchRequest.h"
#include "LDAPMessageUnbindRequest.h"
#include "LDAPOperationResultImpl.h"
#include "LDAPSearchResultsImpl.h"
#include "LDAPSocket.h"

#include <QDebug>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <mutex>

namespace ldap_impl {

// Locked by the client's destructor and by a decoding that hands its
// message to the client: the hand-over is posted only while the client
// lives, and what was posted goes with it.
struct LDAPClientImplLife
{
    explicit LDAPClientImplLife(LDAPClientImpl *living)
        : client(living)
    {
    }

    std::mutex mutex;
    // Null once the client is being destroyed; read it only with the mutex held.
    LDAPClientImpl *client;
};

// A socket exists from the start, so connect and the destructor can use m_socket without a null
// check.
LDAPClientImpl::LDAPClientImpl(QObject *parent) : LdapClient(parent), m_socket(new LDAPSocket(this))
{
    // Connected before any other listener can be, so the client's own slot runs first and the
    // state is up to date for the others.
    QObject::connect(this, &LDAPClientImpl::newLDAPMessage, this, &LDAPClientImpl::onNewLDAPMessage);
}

LDAPClientImpl::~LDAPClientImpl()
{
    // Present only if a message was ever decoded on the thread pool. Taking the lock waits for a
    // worker that is just posting its message; a later one finds null and drops its own.
    if (m_life) {
        const std::lock_guard lock(m_life->mutex);
        m_life->client = nullptr;
    }
    // The socket, a child, closes its connection after this part is gone.
    m_socket->disconnect(this);
}

void LDAPClientImpl::connect(const QString &host, quint16 port, bool ssl)
{
    // The state stays Disconnected while an attempt is under way, so a second call passes here and
    // replaces that attempt.
    if (m_state != Disconnected)
        return;
    if (port == 389 && ssl)
        qWarning() << "You set LDAP port 389 AND using SSL, double check that you NEED SSL for this port.";
    if (port == 636 && !ssl)
        qWarning() << "You set LDAP port 636 AND NOT using SSL, double check that you DON'T NEED SSL for this port.";
    // Later, not at once: a new connect may come from a signal of the old
    // socket.
    m_socket->disconnect(this);
    m_socket->deleteLater();
    m_socket = new LDAPSocket(this);
    // Octets left from the old connection would be taken for the start of the new stream.
    m_readBuffer.clear();
    // A decoding of the old connection may still run, and onDecoded will ignore it without
    // clearing the flag. Left set, the flag would stop the new connection from reading.
    m_isDecoding = false;
    ++m_connectionNumber;
    // With TLS the client waits for the handshake, not just the TCP connection, so bind cannot
    // send a password before encryption is up.
    QObject::connect(m_socket, ssl ? &QSslSocket::encrypted : &QSslSocket::connected, this,
                     &LDAPClientImpl::onSocketReady);
    QObject::connect(m_socket, &QSslSocket::errorOccurred, this, &LDAPClientImpl::onSocketError);
    QObject::connect(m_socket, &QSslSocket::disconnected, this, &LDAPClientImpl::onSocketDisconnected);
    QObject::connect(m_socket, &QSslSocket::readyRead, this, &LDAPClientImpl::onSocketReadyRead);
    if (ssl)
        m_socket->connectToHostEncrypted(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    else
        m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void LDAPClientImpl::bind(const QString &dn, const QString &password)
{
    if (m_state != Connected)
        return;
    // An empty DN with an empty password passes: that is an anonymous bind.
    if (!dn.isEmpty() && password.isEmpty()) {
        qDebug() << "LDAP bind refused: a named bind without a password authenticates nobody";
        setState(BindFailed);
        return;
    }
    // The state stays Connected until onNewLDAPMessage sees the answer.
    send(LDAPMessageBindRequest(nextMessageId(), dn, password));
}

void LDAPClientImpl::unbind()
{
    if (m_state != Bound)
        return;
    send(LDAPMessageUnbindRequest(nextMessageId()));
    setState(Connected);
}

LdapSearchResults *LDAPClientImpl::search(const LdapSearchParameters &parameters)
{
    if (m_state != Bound)
        return nullptr;
    const int messageId = send(LDAPMessageSearchRequest(nextMessageId(), parameters));
    return new LDAPSearchResultsImpl(this, messageId, parameters, m_searchMaxEntries, m_searchMaxEntryBytes);
}

LdapOperationResult *LDAPClientImpl::add(const QString &dn, const QList<LdapAttribute> &attributes)
{
    if (m_state != Bound)
        return nullptr;
    // Checked before anything is written, so one attribute without values refuses the whole
    // request.
    for (const LdapAttribute &attribute : attributes) {
        if (attribute.values().isEmpty()) {
            qCritical() << "Can't do LDAP Add operation with empty LdapAttribute values, LdapAttribute name: "
                        << attribute.type();
            return nullptr;
        }
    }
    const int messageId = send(LDAPMessageAddRequest(nextMessageId(), dn, attributes));
    return new LDAPOperationResultImpl(this, messageId);
}

LdapOperationResult *LDAPClientImpl::deleteEntry(const QString &dn)
{
    if (m_state != Bound)
        return nullptr;
    const int messageId = send(LDAPMessageDeleteRequest(nextMessageId(), dn));
    return new LDAPOperationResultImpl(this, messageId);
}

LdapOperationResult *LDAPClientImpl::compare(const QString &dn, const QString &attributeDescription,
                                             const QByteArray &assertionValue)
{
    if (m_state != Bound)
        return nullptr;
    const int messageId =
        send(LDAPMessageCompareRequest(nextMessageId(), dn, attributeDescription, assertionValue));
    return new LDAPOperationResultImpl(this, messageId);
}

LdapOperationResult *LDAPClientImpl::modifyDN(const QString &dn, const QString &newRdn, bool deleteOldRdn,
                                              const QString &newSuperior)
{
    if (m_state != Bound)
        return nullptr;
    const int messageId =
        send(LDAPMessageModifyDNRequest(nextMessageId(), dn, newRdn, deleteOldRdn, newSuperior));
    return new LDAPOperationResultImpl(this, messageId);
}

LdapOperationResult *LDAPClientImpl::modify(const QString &dn, const QList<LdapModifyOption> &changes)
{
    if (m_state != Bound)
        return nullptr;
    // This holds for every operation, so a Delete must list the values to remove.
    for (const LdapModifyOption &change : changes) {
        if (change.attribute().values().isEmpty()) {
            qCritical() << "Can't do LDAP MODIFY operation with empty LdapAttribute values, LdapAttribute name: "
                        << change.attribute().type();
            return nullptr;
        }
    }
    const int messageId = send(LDAPMessageModifyRequest(nextMessageId(), dn, changes));
    return new LDAPOperationResultImpl(this, messageId);
}

// Frames the request, hands the octets to the socket and returns the message id, by which the
// caller ties a result object to the answer.
int LDAPClientImpl::send(const LDAPMessage &request)
{
    m_socket->write(LDAPMessageFrame(request).toByteArray());
    return request.messageId();
}

void LDAPClientImpl::setState(int state)
{
    if (m_state == state)
        return;
    // Stored before the signal, so slots see the new state. They may call back into the client,
    // which is why callers here make setState their last step.
    m_state = state;
    emit stateChanged();
}

void LDAPClientImpl::fail()
{
    // Drops all connections of the socket, so that the abort below cannot bring
    // onSocketDisconnected and turn SocketError into Disconnected.
    m_socket->disconnect();
    m_readBuffer.clear();
    // Queued: the socket may be inside the signal that brought us here.
    QMetaObject::invokeMethod(m_socket, &QAbstractSocket::abort, Qt::QueuedConnection);
    setState(SocketError);
}

void LDAPClientImpl::onSocketReady()
{
    setState(Connected);
}

// Qt also reports a close by the server as an error, before disconnected, so that ends in
// SocketError too.
void LDAPClientImpl::onSocketError(QAbstractSocket::SocketError)
{
    fail();
}

void LDAPClientImpl::onSocketDisconnected()
{
    setState(Disconnected);
}

// A scheduled pass will read the socket itself, so the signal can be ignored until then.
void LDAPClientImpl::onSocketReadyRead()
{
    if (!m_isReadingPassScheduled)
        readingPass();
}

void LDAPClientImpl::scheduleReadingPass()
{
    if (m_isReadingPassScheduled)
        return;
    m_isReadingPassScheduled = true;
    // Going through the event loop between messages lets other events run during a long answer.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, which may schedule the next one; with the flag still set that
        // request would be lost.
        m_isReadingPassScheduled = false;
        readingPass();
    });
}

void LDAPClientImpl::readingPass()
{
    // A message being decoded elsewhere goes first.
    if (m_state == Disconnected || m_state == SocketError || m_isDecoding)
        return;
    // The socket is read only when the buffer holds no whole message, so
    // the buffer never holds more than one message and what one read gave.
    LDAPMessageFrame frame = LDAPMessageFrame::takeFromBuffer(&m_readBuffer);
    // Null but not broken means that the buffer is empty or holds only part of a message.
    if (frame.isNull() && !frame.isBroken()) {
        m_readBuffer.append(m_socket->read(MaxReadPerPass));
        frame = LDAPMessageFrame::takeFromBuffer(&m_readBuffer);
    }
    if (frame.isBroken()) {
        qCritical() << "Closing the LDAP connection" << m_socket->connectionName()
                    << ": its messages cannot be cut from the stream";
        fail();
        return;
    }
    if (frame.isNull()) {
        // What this pass left in the socket raises no readyRead of its own.
        if (m_socket->bytesAvailable() > 0)
            scheduleReadingPass();
        return;
    }
    // No pass is scheduled here: onDecoded resumes reading, which keeps messages in the server's
    // order.
    if (frame.contents().size() > MaxMessageDecodedInPlace) {
        decodeElsewhere(frame.contents());
        return;
    }
    // The buffer may already hold the next message, for which no readyRead would come.
    scheduleReadingPass();
    // An undecodable message is dropped and reading goes on.
    if (const std::unique_ptr<LDAPMessage> message = LDAPMessage::createFromByteArray(frame.contents()))
        deliver(*message, message->isNull() ? LDAPMessage::messageIdOf(frame.contents()) : -1);
}

// The id counts only for a null message. Zero or less names no request of this client, so such a
// message is dropped.
void LDAPClientImpl::deliver(const LDAPMessage &message, int messageId)
{
    // A null message names no request: its contents' id tells which.
    if (!message.isNull())
        emit newLDAPMessage(message);
    else if (messageId > 0)
        emit unreadableLDAPMessage(messageId);
}

void LDAPClientImpl::decodeElsewhere(const QByteArray &contents)
{
    m_isDecoding = true;
    if (!m_life)
        m_life = std::make_shared<LDAPClientImplLife>(this);
    // The worker captures m_life instead of the client, which may be deleted meanwhile, and the
    // connection number as it is now.
    QThreadPool::globalInstance()->start([life = m_life, contents, connectionNumber = m_connectionNumber] {
        const std::shared_ptr<LDAPMessage> message = LDAPMessage::createFromByteArray(contents);
        const int messageId = message && message->isNull() ? LDAPMessage::messageIdOf(contents) : -1;
        // Taken only after decoding, so the destructor never waits for the decoding itself. It
        // covers both the null check and the posting, so the client cannot go away between them.
        const std::lock_guard lock(life->mutex);
        if (LDAPClientImpl *client = life->client) {
            QMetaObject::invokeMethod(
                client,
                [client, message, messageId, connectionNumber] {
                    client->onDecoded(message, messageId, connectionNumber);
                },
                Qt::QueuedConnection);
        }
    });
}

void LDAPClientImpl::onDecoded(const std::shared_ptr<LDAPMessage> &message, int messageId, quint64 connectionNumber)
{
    // Must come before the flag is cleared: if a decoding from connection 1 ends during connection
    // 2, the flag belongs to connection 2.
    if (connectionNumber != m_connectionNumber)
        return;
    m_isDecoding = false;
    if (m_state == Disconnected || m_state == SocketError)
        return;
    scheduleReadingPass();
    // An undecodable message is dropped and reading goes on.
    if (message)
        deliver(*message, messageId);
}

void LDAPClientImpl::onNewLDAPMessage(const LDAPMessage &message)
{
    // Answers to other requests are left to the signal's other listeners. The check also makes the
    // cast below valid.
    if (message.operation() != LDAPMessageBindResponse::Operation)
        return;
    const LdapResult &result = static_cast<const LDAPMessageBindResponse &>(message).result();
    if (result.code() == LdapResultCode::Success) {
        setState(Bound);
        return;
    }
    qDebug() << "LDAP bind error, result: " << result.toString();
    // Any code but Success ends here, SaslBindInProgress included.
    setState(BindFailed);
}

} // namespace ldap_impl
