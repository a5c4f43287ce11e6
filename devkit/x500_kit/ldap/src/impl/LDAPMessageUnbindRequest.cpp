/*
 * Replaces the base's constructed tag with a primitive one, as a NULL has no inner elements.
 */
#include "LDAPMessageUnbindRequest.h"

namespace ldap_impl {

LDAPMessageUnbindRequest::LDAPMessageUnbindRequest(int messageId) : LDAPMessage(Operation, messageId) {}

Asn1Tag LDAPMessageUnbindRequest::tag() const
{
    return Asn1Tag(Asn1Tag::Application, Asn1Tag::Primitive, Operation);
}

} // namespace ldap_impl
