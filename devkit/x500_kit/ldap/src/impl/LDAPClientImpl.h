#pragma once

#include "LdapClient.h"
#include "LdapSearchResults.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QPointer>

#include <memory>

namespace ldap_impl {

class LDAPMessage;
class LDAPSocket;
struct LDAPClientImplLife;

class LDAPClientImpl : public LdapClient
{
    Q_OBJECT

public:
    // A message longer than this is decoded on the thread pool, the
    // messages behind it waiting for it: decoding a search entry of
    // megabytes would hold the main thread that long.
    static constexpr qsizetype MaxMessageDecodedInPlace = 256 * 1024;
    // Octets taken from the socket in one reading pass, so a long message
    // is gathered over several turns of the event loop.
    static constexpr qint64 MaxReadPerPass = 1024 * 1024;

    explicit LDAPClientImpl(QObject *parent);
    ~LDAPClientImpl() override;

    void connect(const QString &host, quint16 port, bool ssl) override;
    void bind(const QString &dn, const QString &password) override;
    void unbind() override;
    LdapSearchResults *search(const LdapSearchParameters &parameters) override;
    LdapOperationResult *add(const QString &dn, const QList<LdapAttribute> &attributes) override;
    LdapOperationResult *deleteEntry(const QString &dn) override;
    LdapOperationResult *compare(const QString &dn, const QString &attributeDescription,
                                 const QByteArray &assertionValue) override;
    LdapOperationResult *modifyDN(const QString &dn, const QString &newRdn, bool deleteOldRdn,
                                  const QString &newSuperior) override;
    LdapOperationResult *modify(const QString &dn, const QList<LdapModifyOption> &changes) override;
    int state() const override { return m_state; }
    // Disconnected, BindFailed or SocketError: what is pending will not be
    // answered.
    bool hasLostPendingRequests() const
    {
        return m_state == Disconnected || m_state == BindFailed || m_state == SocketError;
    }

    // The socket of the current connection, for tests.
    LDAPSocket *socket() const { return m_socket; }
    // Lower bounds for the searches made after, for tests.
    void setSearchBounds(qsizetype maxEntries, qint64 maxEntryBytes)
    {
        m_searchMaxEntries = maxEntries;
        m_searchMaxEntryBytes = maxEntryBytes;
    }

signals:
    // Each message decoded from the server; it is deleted when the emit
    // returns, so a receiver copies what it keeps.
    void newLDAPMessage(const ldap_impl::LDAPMessage &message);
    // A response to the request of that id whose result or entry cannot be
    // read: it came as a null message, which names no request.
    void unreadableLDAPMessage(int messageId);

private:
    void onSocketReady();
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketDisconnected();
    // New octets: a reading pass now, unless one is already scheduled.
    void onSocketReadyRead();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage &message);

    // Writes the request framed and returns the message id it took.
    int send(const LDAPMessage &request);
    int nextMessageId() { return m_nextMessageId++; }
    void setState(int state);
    // State SocketError for good: the socket is cut off and closed.
    void fail();
    // Delivers at most one message, so that a long answer leaves the event
    // loop a turn between messages, and schedules the next pass after one.
    void readingPass();
    void scheduleReadingPass();
    // Decodes the message on the thread pool; reading goes on once it has
    // been delivered (onDecoded).
    void decodeElsewhere(const QByteArray &contents);
    void onDecoded(const std::shared_ptr<LDAPMessage> &message, int messageId, quint64 connectionNumber);
    void deliver(const LDAPMessage &message, int messageId);

    int m_state = Disconnected;
    LDAPSocket *m_socket;
    QByteArray m_readBuffer;
    int m_nextMessageId = 1;
    bool m_isReadingPassScheduled = false;
    bool m_isDecoding = false;
    // Counts the connections: a message decoded for one that has gone is dropped.
    quint64 m_connectionNumber = 0;
    // Shared with the decodings under way, which hand their message over
    // only while the client lives.
    std::shared_ptr<LDAPClientImplLife> m_life;
    qsizetype m_searchMaxEntries = LdapSearchResults::MaxEntries;
    qint64 m_searchMaxEntryBytes = LdapSearchResults::MaxEntryBytes;
};

} // namespace ldap_impl
