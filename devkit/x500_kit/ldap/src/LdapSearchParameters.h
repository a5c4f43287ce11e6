#pragma once

#include "LdapSearchFilter.h"

#include <QSharedPointer>
#include <QString>
#include <QStringList>

// The arguments of one directory search. Scope and dereferencing go on the
// wire as they are, also outside the named values.
class LdapSearchParameters
{
public:
    enum Scope : qint32 { BaseObject = 0, SingleLevel = 1, WholeSubtree = 2 };
    enum DerefAliases : qint32 { NeverDerefAliases = 0, DerefInSearching = 1, DerefFindingBaseObj = 2, DerefAlways = 3 };

    // Negative size and time limits are stored as 0, which means no limit.
    LdapSearchParameters(const QString &baseObject, const Scope &scope, const DerefAliases &derefAliases,
                         int sizeLimit, int timeLimit, bool typesOnly,
                         const QSharedPointer<LdapSearchFilter> &filter, const QStringList &attributes);

    const QString &baseObject() const { return m_baseObject; }
    Scope scope() const { return m_scope; }
    DerefAliases derefAliases() const { return m_derefAliases; }
    int sizeLimit() const { return m_sizeLimit; }
    // Seconds.
    int timeLimit() const { return m_timeLimit; }
    bool typesOnly() const { return m_typesOnly; }
    const QSharedPointer<LdapSearchFilter> &filter() const { return m_filter; }
    // The attribute names to request, in order; none requests all user
    // attributes.
    const QStringList &attributes() const { return m_attributes; }

private:
    QString m_baseObject;
    Scope m_scope;
    DerefAliases m_derefAliases;
    int m_sizeLimit;
    int m_timeLimit;
    bool m_typesOnly;
    QSharedPointer<LdapSearchFilter> m_filter;
    QStringList m_attributes;
};
