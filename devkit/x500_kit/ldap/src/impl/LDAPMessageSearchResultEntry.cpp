/*
 * Holds an entry found by a search, turning null if the entry is.
 */
#include "LDAPMessageSearchResultEntry.h"

namespace ldap_impl {

LDAPMessageSearchResultEntry::LDAPMessageSearchResultEntry(int messageId, const LdapEntry &entry)
    : LDAPMessage(Operation, messageId), m_entry(entry)
{
    if (entry.isNull())
        makeNull();
}

} // namespace ldap_impl
