/*
 * Encodes a rename or move: the entry's DN, its new RDN, whether the old RDN goes and, if given,
 * the new parent.
 */
#include "LDAPMessageModifyDNRequest.h"

namespace ldap_impl {

LDAPMessageModifyDNRequest::LDAPMessageModifyDNRequest(int messageId, const QString &entry, const QString &newRdn,
                                                       bool deleteOldRdn, const QString &newSuperior)
    : LDAPMessage(Operation, messageId), m_entry(entry), m_newRdn(newRdn), m_deleteOldRdn(deleteOldRdn),
      m_newSuperior(newSuperior)
{
}

Asn1ArgList LDAPMessageModifyDNRequest::toAsn1ArgList() const
{
    Asn1ArgList args;
    args.appendOctetString(m_entry);
    args.appendOctetString(m_newRdn);
    args.appendBoolean(m_deleteOldRdn);
    // The field is optional and told by its tag [0]; sent empty, it would name the root as the new
    // parent.
    if (!m_newSuperior.isEmpty())
        args.appendContextSpecific(0, m_newSuperior);
    return args;
}

} // namespace ldap_impl
