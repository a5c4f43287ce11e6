#include "LDAPSearchResultsImpl.h"

#include "LDAPClientImpl.h"
#include "LDAPMessageSearchResultDone.h"
#include "LDAPMessageSearchResultEntry.h"

#include <QDebug>

#include <algorithm>

namespace ldap_impl {

LDAPSearchResultsImpl::LDAPSearchResultsImpl(LDAPClientImpl *client, int messageId,
                                             const LdapSearchParameters &parameters, qsizetype maxEntries,
                                             qint64 maxEntryBytes)
    : LdapSearchResults(parameters, client)
    , m_client(client)
    , m_messageId(messageId)
    , m_maxEntries(parameters.sizeLimit() > 0 ? std::min<qsizetype>(parameters.sizeLimit(), maxEntries) : maxEntries)
    , m_maxEntryBytes(maxEntryBytes)
{
    QObject::connect(client, &LdapClient::stateChanged, this, &LDAPSearchResultsImpl::onClientStateChanged);
    QObject::connect(client, &LDAPClientImpl::newLDAPMessage, this, &LDAPSearchResultsImpl::onNewLDAPMessage);
    QObject::connect(client, &LDAPClientImpl::unreadableLDAPMessage, this,
                     &LDAPSearchResultsImpl::onUnreadableLDAPMessage);
}

qint64 LDAPSearchResultsImpl::heldBytes(const LdapEntry &entry)
{
    // An empty value or attribute takes two to six octets on the wire but
    // a record of its own here: counted by their bytes alone, a server's
    // millions of them were held for nothing.
    qint64 bytes = qint64(sizeof(LdapEntry)) + entry.objectName().size();
    for (const LdapAttribute &attribute : entry.attributes()) {
        bytes += qint64(sizeof(LdapAttribute)) + attribute.type().size();
        bytes += attribute.values().size() * qint64(sizeof(QByteArray));
        for (const QByteArray &value : attribute.values())
            bytes += value.size();
    }
    return bytes;
}

LdapClient *LDAPSearchResultsImpl::client() const
{
    return m_client;
}

void LDAPSearchResultsImpl::onClientStateChanged()
{
    if (m_state == Pending && m_client->hasLostPendingRequests()) {
        m_state = Failed;
        emit stateChanged();
    }
}

void LDAPSearchResultsImpl::onNewLDAPMessage(const LDAPMessage &message)
{
    // A search that is over keeps what it has, also when the server goes on.
    if (message.messageId() != m_messageId || m_state != Pending)
        return;
    if (message.operation() == LDAPMessageSearchResultEntry::Operation) {
        const LdapEntry &entry = static_cast<const LDAPMessageSearchResultEntry &>(message).entry();
        // A server need not keep to the size limit asked for, nor to any.
        if (m_entries.size() >= m_maxEntries) {
            qWarning().noquote() << QStringLiteral("LDAP search ended by the client: the server sent more than %1 "
                                                   "entries, the rest is dropped")
                                        .arg(m_maxEntries);
            return finish(LdapResult(LdapResultCode::SizeLimitExceeded, QString(),
                                     QStringLiteral("More than %1 entries").arg(m_maxEntries)));
        }
        const qint64 bytes = heldBytes(entry);
        if (bytes > m_maxEntryBytes - m_entryBytes) {
            qWarning().noquote() << QStringLiteral("LDAP search ended by the client: its entries take more than %1 "
                                                   "bytes, the rest is dropped")
                                        .arg(m_maxEntryBytes);
            return finish(LdapResult(LdapResultCode::AdminLimitExceeded, QString(),
                                     QStringLiteral("Entries of more than %1 bytes").arg(m_maxEntryBytes)));
        }
        m_entryBytes += bytes;
        m_entries.append(entry);
    } else if (message.operation() == LDAPMessageSearchResultDone::Operation) {
        finish(static_cast<const LDAPMessageSearchResultDone &>(message).result());
    }
}

// An entry that cannot be read would leave the list short of it while the
// search ended well, and a directory synchronisation took its user for one
// gone from the directory and suspended him for good.
void LDAPSearchResultsImpl::onUnreadableLDAPMessage(int messageId)
{
    if (messageId != m_messageId || m_state != Pending)
        return;
    qWarning() << "LDAP search ended by the client: an entry or its result cannot be read";
    finish(LdapResult(LdapResultCode::ProtocolError, QString(), QStringLiteral("A message cannot be read")));
}

void LDAPSearchResultsImpl::finish(const LdapResult &result)
{
    m_result = result;
    m_state = Done;
    emit stateChanged();
}

} // namespace ldap_impl
