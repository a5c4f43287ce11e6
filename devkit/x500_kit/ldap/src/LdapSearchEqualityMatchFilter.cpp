/*
 * Fixes the filter type to EqualityMatch, which tells the request encoder that this filter carries
 * both fields.
 */
#include "LdapSearchEqualityMatchFilter.h"

LdapSearchEqualityMatchFilter::LdapSearchEqualityMatchFilter(const QString &attributeDescription,
                                                             const QByteArray &assertionValue)
    : LdapSearchFilter(EqualityMatch), m_attributeDescription(attributeDescription), m_assertionValue(assertionValue)
{
}
