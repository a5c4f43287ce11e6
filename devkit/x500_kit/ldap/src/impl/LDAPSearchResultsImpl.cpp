#include "LDAPSearchResultsImpl.h"

#include "LDAPClientImpl.h"
#include "LDAPMessageSearchResultDone.h"
#include "LDAPMessageSearchResultEntry.h"

namespace ldap_impl {

LDAPSearchResultsImpl::LDAPSearchResultsImpl(LDAPClientImpl *client, int messageId,
                                             const LdapSearchParameters &parameters)
    : LdapSearchResults(parameters, client), m_client(client), m_messageId(messageId)
{
    QObject::connect(client, &LdapClient::stateChanged, this, &LDAPSearchResultsImpl::onClientStateChanged);
    QObject::connect(client, &LDAPClientImpl::newLDAPMessage, this, &LDAPSearchResultsImpl::onNewLDAPMessage);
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
    if (message.messageId() != m_messageId)
        return;
    if (message.operation() == LDAPMessageSearchResultEntry::Operation) {
        m_entries.append(static_cast<const LDAPMessageSearchResultEntry &>(message).entry());
    } else if (message.operation() == LDAPMessageSearchResultDone::Operation) {
        m_result = static_cast<const LDAPMessageSearchResultDone &>(message).result();
        if (m_state != Done) {
            m_state = Done;
            emit stateChanged();
        }
    }
}

} // namespace ldap_impl
