/*
 * Encodes a compare request as the entry's DN and the attribute value to test against it.
 */
#include "LDAPMessageCompareRequest.h"

namespace ldap_impl {

LDAPMessageCompareRequest::LDAPMessageCompareRequest(int messageId, const QString &entry,
                                                     const QString &attributeDescription,
                                                     const QByteArray &assertionValue)
    : LDAPMessage(Operation, messageId), m_entry(entry), m_attributeDescription(attributeDescription),
      m_assertionValue(assertionValue)
{
}

Asn1ArgList LDAPMessageCompareRequest::toAsn1ArgList() const
{
    // Description and value form a SEQUENCE of their own here, unlike in a search's equality
    // filter, where the context tag stands in its place.
    Asn1ArgList assertion;
    assertion.appendOctetString(m_attributeDescription);
    assertion.appendOctetString(m_assertionValue);
    Asn1ArgList args;
    args.appendOctetString(m_entry);
    args.appendSequence(assertion);
    return args;
}

} // namespace ldap_impl
