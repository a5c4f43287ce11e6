#pragma once

#include "LDAPMessage.h"
#include "LdapSearchParameters.h"

namespace ldap_impl {

// A search with an equality or presence filter. Without a filter the
// protocolOp is empty; a filter of another type is left out.
class LDAPMessageSearchRequest : public LDAPMessage
{
public:
    static constexpr int Operation = 3;

    LDAPMessageSearchRequest(int messageId, const LdapSearchParameters &parameters);

    Asn1ArgList toAsn1ArgList() const override;

private:
    LdapSearchParameters m_parameters;
};

} // namespace ldap_impl
