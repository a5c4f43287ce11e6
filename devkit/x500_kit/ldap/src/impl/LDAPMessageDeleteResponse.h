/*
 * Answer to a delete request: an LDAPResultResponse told apart by application tag 11.
 */
#pragma once

#include "LDAPResultResponse.h"

namespace ldap_impl {

class LDAPMessageDeleteResponse : public LDAPResultResponse
{
public:
    static constexpr int Operation = 11;

    LDAPMessageDeleteResponse(int messageId, const LdapResult &result);
};

} // namespace ldap_impl
