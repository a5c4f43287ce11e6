/*
 * Answer to a modify request: an LDAPResultResponse told apart by application tag 7.
 */
#pragma once

#include "LDAPResultResponse.h"

namespace ldap_impl {

class LDAPMessageModifyResponse : public LDAPResultResponse
{
public:
    static constexpr int Operation = 7;

    LDAPMessageModifyResponse(int messageId, const LdapResult &result);
};

} // namespace ldap_impl
