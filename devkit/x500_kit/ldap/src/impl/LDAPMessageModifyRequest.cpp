/*
 * Encodes a modify request as the entry's DN and a SEQUENCE of changes, kept in the order of the
 * list.
 */
#include "LDAPMessageModifyRequest.h"

#include "LDAPUtils.h"

namespace ldap_impl {

LDAPMessageModifyRequest::LDAPMessageModifyRequest(int messageId, const QString &object,
                                                   const QList<LdapModifyOption> &changes)
    : LDAPMessage(Operation, messageId), m_object(object), m_changes(changes)
{
}

Asn1ArgList LDAPMessageModifyRequest::toAsn1ArgList() const
{
    Asn1ArgList changes;
    for (const LdapModifyOption &option : m_changes) {
        Asn1ArgList change;
        // Each change is a SEQUENCE of operation and attribute. The operation's number goes out
        // unchanged, so it must be the protocol's own code.
        change.appendEnumerated(option.operation());
        LDAPUtils::appendPartialAttribute(option.attribute(), &change);
        changes.appendSequence(change);
    }
    Asn1ArgList args;
    args.appendOctetString(m_object);
    args.appendSequence(changes);
    return args;
}

} // namespace ldap_impl
