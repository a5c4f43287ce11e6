/*
 * Passes the result of a bind to LDAPResultResponse under operation 1.
 */
#include "LDAPMessageBindResponse.h"

namespace ldap_impl {

LDAPMessageBindResponse::LDAPMessageBindResponse(int messageId, const LdapResult &result)
    : LDAPResultResponse(Operation, messageId, result)
{
}

} // namespace ldap_impl
