/*
 * Message that ends a search: an LDAPResultResponse told apart by application tag 5.
 */
#pragma once

#include "LDAPResultResponse.h"

namespace ldap_impl {

class LDAPMessageSearchResultDone : public LDAPResultResponse
{
public:
    static constexpr int Operation = 5;

    LDAPMessageSearchResultDone(int messageId, const LdapResult &result);
};

} // namespace ldap_impl
