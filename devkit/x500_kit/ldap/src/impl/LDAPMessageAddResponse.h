/*
 * Answer to an add request: an LDAPResultResponse told apart by application tag 9.
 */
#pragma once

#include "LDAPResultResponse.h"

namespace ldap_impl {

class LDAPMessageAddResponse : public LDAPResultResponse
{
public:
    static constexpr int Operation = 9;

    LDAPMessageAddResponse(int messageId, const LdapResult &result);
};

} // namespace ldap_impl
