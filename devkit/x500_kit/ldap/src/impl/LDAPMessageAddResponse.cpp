/*
 * Passes the result of an add to LDAPResultResponse under operation 9.
 */
#include "LDAPMessageAddResponse.h"

namespace ldap_impl {

LDAPMessageAddResponse::LDAPMessageAddResponse(int messageId, const LdapResult &result)
    : LDAPResultResponse(Operation, messageId, result)
{
}

} // namespace ldap_impl
