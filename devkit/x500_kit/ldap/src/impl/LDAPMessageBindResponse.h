/*
 * Answer to a bind request: an LDAPResultResponse told apart by application tag 1.
 */
#pragma once

#include "LDAPResultResponse.h"

namespace ldap_impl {

class LDAPMessageBindResponse : public LDAPResultResponse
{
public:
    static constexpr int Operation = 1;

    LDAPMessageBindResponse(int messageId, const LdapResult &result);
};

} // namespace ldap_impl
