#pragma once

#include "LdapOperationResult.h"

namespace ldap_impl {

class LDAPClientImpl;
class LDAPMessage;

// Keeps the result of the write or compare response that carries its
// request's message id; the message id alone decides, not the response's
// kind.
class LDAPOperationResultImpl : public LdapOperationResult
{
    Q_OBJECT

public:
    LDAPOperationResultImpl(LDAPClientImpl *client, int messageId);

    LdapClient *client() const override;
    const int &state() const override { return m_state; }
    const LdapResult &result() const override { return m_result; }

private:
    void onClientStateChanged();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage &message);

    LDAPClientImpl *m_client;
    int m_state = Pending;
    int m_messageId;
    LdapResult m_result;
};

} // namespace ldap_impl
