#pragma once

#include "LdapSearchFilter.h"

#include <QString>

// Matches entries that hold the attribute at all.
class LdapSearchPresentFilter : public LdapSearchFilter
{
public:
    explicit LdapSearchPresentFilter(const QString &attributeDescription);

    const QString &attributeDescription() const { return m_attributeDescription; }

private:
    QString m_attributeDescription;
};
