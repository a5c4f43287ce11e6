#pragma once

#include "LDAPMessage.h"
#include "LdapEntry.h"

namespace ldap_impl {

// One entry found by a search. Never encoded.
class LDAPMessageSearchResultEntry : public LDAPMessage
{
public:
    static constexpr int Operation = 4;

    // A null entry gives a null message.
    LDAPMessageSearchResultEntry(int messageId, const LdapEntry &entry);

    Asn1ArgList toAsn1ArgList() const override { return {}; }

    const LdapEntry &entry() const { return m_entry; }

private:
    LdapEntry m_entry;
};

} // namespace ldap_impl
