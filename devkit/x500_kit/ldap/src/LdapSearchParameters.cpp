/*
 * Builds the search arguments, keeping them as given except for the two limits: a size limit of -5
 * becomes 0, while 100 stays 100. The filter object is shared with the caller, not copied.
 */
#include "LdapSearchParameters.h"

#include <algorithm>

LdapSearchParameters::LdapSearchParameters(const QString &baseObject, const Scope &scope,
                                           const DerefAliases &derefAliases, int sizeLimit, int timeLimit,
                                           bool typesOnly, const QSharedPointer<LdapSearchFilter> &filter,
                                           const QStringList &attributes)
    : m_baseObject(baseObject), m_scope(scope), m_derefAliases(derefAliases), m_sizeLimit(std::max(sizeLimit, 0)),
      m_timeLimit(std::max(timeLimit, 0)), m_typesOnly(typesOnly), m_filter(filter), m_attributes(attributes)
{
}
