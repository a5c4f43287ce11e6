/*
 * Builds a non-null entry, even without a name or attributes.
 */
#include "LdapEntry.h"

LdapEntry::LdapEntry(const QString &objectName, const QList<LdapAttribute> &attributes)
    : m_isNull(false), m_objectName(objectName), m_attributes(attributes)
{
}
