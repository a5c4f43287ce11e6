/*
 * Follows one request through the client's signals until it is answered or the connection is lost.
 * Both handlers start from Pending: a matching response leads to Done, a lost connection to
 * Failed.
 */
#include "LDAPOperationResultImpl.h"

#include "LDAPClientImpl.h"
#include "LDAPMessageAddResponse.h"
#include "LDAPMessageCompareResponse.h"
#include "LDAPMessageDeleteResponse.h"
#include "LDAPMessageModifyDNResponse.h"
#include "LDAPMessageModifyResponse.h"

namespace ldap_impl {

LDAPOperationResultImpl::LDAPOperationResultImpl(LDAPClientImpl *client, int messageId)
    : LdapOperationResult(client), m_client(client), m_messageId(messageId)
{
    QObject::connect(client, &LdapClient::stateChanged, this, &LDAPOperationResultImpl::onClientStateChanged);
    QObject::connect(client, &LDAPClientImpl::newLDAPMessage, this, &LDAPOperationResultImpl::onNewLDAPMessage);
}

LdapClient *LDAPOperationResultImpl::client() const
{
    return m_client;
}

void LDAPOperationResultImpl::onClientStateChanged()
{
    // Only a pending operation can fail, so a result already received survives a later disconnect.
    if (m_state == Pending && m_client->hasLostPendingRequests()) {
        m_state = Failed;
        emit stateChanged();
    }
}

void LDAPOperationResultImpl::onNewLDAPMessage(const LDAPMessage &message)
{
    if (message.messageId() != m_messageId)
        return;
    // This check makes the cast below valid: a search entry is not an LDAPResultResponse, and the
    // message id alone does not rule one out.
    switch (message.operation()) {
    case LDAPMessageModifyResponse::Operation:
    case LDAPMessageAddResponse::Operation:
    case LDAPMessageDeleteResponse::Operation:
    case LDAPMessageModifyDNResponse::Operation:
    case LDAPMessageCompareResponse::Operation:
        break;
    default:
        return;
    }
    // Stored before the signal, so that receivers of stateChanged find the result in place.
    m_result = static_cast<const LDAPResultResponse &>(message).result();
    if (m_state != Done) {
        m_state = Done;
        emit stateChanged();
    }
}

} // namespace ldap_impl
