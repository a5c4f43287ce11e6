/*
 * Answer to a modify DN request: an LDAPResultResponse told apart by application tag 13.
 */
#pragma once

#include "LDAPResultResponse.h"

namespace ldap_impl {

class LDAPMessageModifyDNResponse : public LDAPResultResponse
{
public:
    static constexpr int Operation = 13;

    LDAPMessageModifyDNResponse(int messageId, const LdapResult &result);
};

} // namespace ldap_impl
