/*
 * Encodes a delete request, whose DN octets stand directly under the tag octet 4A hex.
 */
#include "LDAPMessageDeleteRequest.h"

namespace ldap_impl {

LDAPMessageDeleteRequest::LDAPMessageDeleteRequest(int messageId, const QString &entry)
    : LDAPMessage(Operation, messageId), m_entry(entry)
{
}

Asn1Tag LDAPMessageDeleteRequest::tag() const
{
    return Asn1Tag(Asn1Tag::Application, Asn1Tag::Primitive, Operation);
}

Asn1ArgList LDAPMessageDeleteRequest::toAsn1ArgList() const
{
    Asn1ArgList args;
    args.appendOctetString(m_entry);
    return args;
}

QByteArray LDAPMessageDeleteRequest::toByteArray() const
{
    QByteArray dn;
    // Passing false asks for the element without its header; otherwise the OCTET STRING identifier
    // and length would end up inside the DN.
    if (isNull() || !toAsn1ArgList().element(0, false, &dn))
        return {};
    return encodedMessageId() + element(tag(), dn);
}

} // namespace ldap_impl
