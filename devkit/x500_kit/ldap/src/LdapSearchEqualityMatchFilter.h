#pragma once

#include "LdapSearchFilter.h"

#include <QByteArray>
#include <QString>

// Matches entries whose attribute holds a value equal to the assertion
// value, given as the octets to match.
class LdapSearchEqualityMatchFilter : public LdapSearchFilter
{
public:
    LdapSearchEqualityMatchFilter(const QString &attributeDescription, const QByteArray &assertionValue);

    const QString &attributeDescription() const { return m_attributeDescription; }
    const QByteArray &assertionValue() const { return m_assertionValue; }

private:
    QString m_attributeDescription;
    QByteArray m_assertionValue;
};
