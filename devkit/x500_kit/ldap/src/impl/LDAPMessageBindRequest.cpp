/*
 * Encodes a simple bind from the protocol version, the name and the password.
 */
#include "LDAPMessageBindRequest.h"

namespace ldap_impl {

LDAPMessageBindRequest::LDAPMessageBindRequest(int messageId, const QString &name, const QString &password)
    : LDAPMessage(Operation, messageId), m_name(name), m_password(password)
{
}

Asn1ArgList LDAPMessageBindRequest::toAsn1ArgList() const
{
    Asn1ArgList args;
    // The server reads these by position, so version, name and authentication must keep this
    // order.
    args.appendInteger(Version);
    args.appendOctetString(m_name);
    // [0] is the simple authentication choice.
    args.appendContextSpecific(0, m_password);
    return args;
}

} // namespace ldap_impl
