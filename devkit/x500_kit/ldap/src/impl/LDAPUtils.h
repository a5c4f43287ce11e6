#pragma once

#include "Asn1ArgList.h"
#include "LdapAttribute.h"
#include "LdapEntry.h"
#include "LdapResult.h"

namespace ldap_impl {

// The pieces that several message kinds share on the wire.
class LDAPUtils
{
public:
    // Result code, matched DN and diagnostic message from the first three
    // elements; later ones (referral, server credentials) are not read. A
    // null result, logged, when they do not decode or the code is unknown.
    static LdapResult asn1ArgsToLDAPResult(const Asn1ArgList &args);
    // Object name and attribute list of a search result entry; a null
    // entry when anything fails to decode.
    static LdapEntry asn1ArgsToLdapEntry(const Asn1ArgList &args);
    // SEQUENCE of the type and a SET of the values, in order.
    static void appendPartialAttribute(const LdapAttribute &attribute, Asn1ArgList *list);
};

} // namespace ldap_impl
