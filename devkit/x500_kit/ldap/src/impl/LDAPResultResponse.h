#pragma once

#include "LDAPMessage.h"
#include "LdapResult.h"

namespace ldap_impl {

// A response that carries nothing but a result. Responses are never
// encoded.
class LDAPResultResponse : public LDAPMessage
{
public:
    Asn1ArgList toAsn1ArgList() const override { return {}; }

    const LdapResult &result() const { return m_result; }

protected:
    // A null result gives a null message.
    LDAPResultResponse(int operation, int messageId, const LdapResult &result);

private:
    LdapResult m_result;
};

} // namespace ldap_impl
