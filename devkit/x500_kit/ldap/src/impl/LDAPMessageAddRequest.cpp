/*
 * Encodes an add request as the new entry's DN followed by one SEQUENCE of its attributes.
 */
#include "LDAPMessageAddRequest.h"

#include "LDAPUtils.h"

namespace ldap_impl {

LDAPMessageAddRequest::LDAPMessageAddRequest(int messageId, const QString &entry,
                                             const QList<LdapAttribute> &attributes)
    : LDAPMessage(Operation, messageId), m_entry(entry), m_attributes(attributes)
{
}

Asn1ArgList LDAPMessageAddRequest::toAsn1ArgList() const
{
    // The attributes are gathered in a list of their own first, because appendSequence takes the
    // finished contents to wrap.
    Asn1ArgList attributes;
    for (const LdapAttribute &attribute : m_attributes)
        LDAPUtils::appendPartialAttribute(attribute, &attributes);
    Asn1ArgList args;
    args.appendOctetString(m_entry);
    args.appendSequence(attributes);
    return args;
}

} // namespace ldap_impl
