/*
 * Passes the result of a modify to LDAPResultResponse under operation 7.
 */
#include "LDAPMessageModifyResponse.h"

namespace ldap_impl {

LDAPMessageModifyResponse::LDAPMessageModifyResponse(int messageId, const LdapResult &result)
    : LDAPResultResponse(Operation, messageId, result)
{
}

} // namespace ldap_impl
