/*
 * Answer to a compare request: an LDAPResultResponse told apart by application tag 15.
 */
#pragma once

#include "LDAPResultResponse.h"

namespace ldap_impl {

class LDAPMessageCompareResponse : public LDAPResultResponse
{
public:
    static constexpr int Operation = 15;

    LDAPMessageCompareResponse(int messageId, const LdapResult &result);
};

} // namespace ldap_impl
