#pragma once

#include "LdapAttribute.h"

#include <QList>
#include <QString>

// One entry of a search result: its DN and its attributes in the server's
// order.
class LdapEntry
{
public:
    // A null entry with an empty name and no attributes.
    LdapEntry() = default;
    LdapEntry(const QString &objectName, const QList<LdapAttribute> &attributes);

    bool isNull() const { return m_isNull; }
    const QString &objectName() const { return m_objectName; }
    const QList<LdapAttribute> &attributes() const { return m_attributes; }

private:
    bool m_isNull = true;
    QString m_objectName;
    QList<LdapAttribute> m_attributes;
};
