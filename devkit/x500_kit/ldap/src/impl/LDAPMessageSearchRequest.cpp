/*
 * Encodes a search from its parameters: base, scope, alias handling, limits, the types-only flag,
 * the filter and the wanted attributes. The server reads them by position, so the order of the
 * append calls is the wire format.
 */
#include "LDAPMessageSearchRequest.h"

#include "LdapSearchEqualityMatchFilter.h"
#include "LdapSearchPresentFilter.h"

namespace ldap_impl {

LDAPMessageSearchRequest::LDAPMessageSearchRequest(int messageId, const LdapSearchParameters &parameters)
    : LDAPMessage(Operation, messageId), m_parameters(parameters)
{
}

Asn1ArgList LDAPMessageSearchRequest::toAsn1ArgList() const
{
    Asn1ArgList args;
    const LdapSearchFilter *filter = m_parameters.filter().data();
    // Checked before anything is appended, so a search without a filter gives an empty list rather
    // than half a request.
    if (!filter)
        return args;
    args.appendOctetString(m_parameters.baseObject());
    args.appendEnumerated(m_parameters.scope());
    args.appendEnumerated(m_parameters.derefAliases());
    args.appendInteger(m_parameters.sizeLimit());
    args.appendInteger(m_parameters.timeLimit());
    args.appendBoolean(m_parameters.typesOnly());
    // The type picks the encoding; the cast guards against a filter that
    // claims a type it does not have.
    if (filter->type() == LdapSearchFilter::EqualityMatch) {
        if (const auto *equality = dynamic_cast<const LdapSearchEqualityMatchFilter *>(filter)) {
            Asn1ArgList assertion;
            assertion.appendOctetString(equality->attributeDescription());
            assertion.appendOctetString(equality->assertionValue());
            // The context tag, numbered by the filter type, replaces the SEQUENCE identifier, so
            // description and value follow directly inside it.
            args.appendContextSpecific(LdapSearchFilter::EqualityMatch, assertion);
        }
    } else if (filter->type() == LdapSearchFilter::Present) {
        if (const auto *present = dynamic_cast<const LdapSearchPresentFilter *>(filter))
            args.appendContextSpecific(LdapSearchFilter::Present, present->attributeDescription());
    }
    Asn1ArgList attributes;
    for (const QString &name : m_parameters.attributes())
        attributes.appendOctetString(name);
    // Appended even when no names were given: the field is mandatory, and an empty list asks for
    // all user attributes.
    args.appendSequence(attributes);
    return args;
}

} // namespace ldap_impl
