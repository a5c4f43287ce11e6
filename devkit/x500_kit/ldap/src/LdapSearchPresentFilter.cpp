/*
 * Fixes the filter type to Present, which needs only a name.
 */
#include "LdapSearchPresentFilter.h"

LdapSearchPresentFilter::LdapSearchPresentFilter(const QString &attributeDescription)
    : LdapSearchFilter(Present), m_attributeDescription(attributeDescription)
{
}
