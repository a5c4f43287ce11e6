/*
 * Passes the result of a rename to LDAPResultResponse under operation 13.
 */
#include "LDAPMessageModifyDNResponse.h"

namespace ldap_impl {

LDAPMessageModifyDNResponse::LDAPMessageModifyDNResponse(int messageId, const LdapResult &result)
    : LDAPResultResponse(Operation, messageId, result)
{
}

} // namespace ldap_impl
