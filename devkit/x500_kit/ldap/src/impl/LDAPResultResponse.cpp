/*
 * Stores the given result and passes its null state on to the message.
 */
#include "LDAPResultResponse.h"

namespace ldap_impl {

LDAPResultResponse::LDAPResultResponse(int operation, int messageId, const LdapResult &result)
    : LDAPMessage(operation, messageId), m_result(result)
{
    if (result.isNull())
        makeNull();
}

} // namespace ldap_impl
