/*
 * Builds a non-null attribute, even when type and values are empty.
 */
#include "LdapAttribute.h"

LdapAttribute::LdapAttribute(const QString &type, const QList<QByteArray> &values)
    : m_isNull(false), m_type(type), m_values(values)
{
}
