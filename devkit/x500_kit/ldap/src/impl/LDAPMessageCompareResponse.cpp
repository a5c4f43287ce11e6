/*
 * Passes the result of a compare to LDAPResultResponse under operation 15.
 */
#include "LDAPMessageCompareResponse.h"

namespace ldap_impl {

LDAPMessageCompareResponse::LDAPMessageCompareResponse(int messageId, const LdapResult &result)
    : LDAPResultResponse(Operation, messageId, result)
{
}

} // namespace ldap_impl
