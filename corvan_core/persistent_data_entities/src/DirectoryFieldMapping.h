#pragma once

#include "UserPropertyKey.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// Which directory attribute fills which user property. Always holds every
// supported key; an empty attribute name means the property is not taken
// from the directory.
class DirectoryFieldMapping
{
public:
    // Every supported key with an empty name.
    DirectoryFieldMapping();

    // The names of a usual directory schema.
    static DirectoryFieldMapping defaultMapping();
    static const QList<UserPropertyKey> &supportedKeys();

    // Empty when the key is not in the map.
    QString attributeName(UserPropertyKey key) const;
    const QMap<UserPropertyKey, QString> &keyToAttributeName() const { return m_keyToAttributeName; }

    // A blob that cannot be read as a whole is logged once and gives the
    // constructed map, none of its pairs applied.
    static DirectoryFieldMapping fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    QMap<UserPropertyKey, QString> m_keyToAttributeName;
};
