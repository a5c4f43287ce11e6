/*
 * Passes the result of a delete to LDAPResultResponse under operation 11.
 */
#include "LDAPMessageDeleteResponse.h"

namespace ldap_impl {

LDAPMessageDeleteResponse::LDAPMessageDeleteResponse(int messageId, const LdapResult &result)
    : LDAPResultResponse(Operation, messageId, result)
{
}

} // namespace ldap_impl
