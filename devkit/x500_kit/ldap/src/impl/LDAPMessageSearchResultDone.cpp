/*
 * Passes the final result of a search to LDAPResultResponse under operation 5.
 */
#include "LDAPMessageSearchResultDone.h"

namespace ldap_impl {

LDAPMessageSearchResultDone::LDAPMessageSearchResultDone(int messageId, const LdapResult &result)
    : LDAPResultResponse(Operation, messageId, result)
{
}

} // namespace ldap_impl
