#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// An attribute description with its values, kept as octets in the order
// they came from the server or the caller.
class LdapAttribute
{
public:
    // A null attribute with an empty type and no values.
    LdapAttribute() = default;
    LdapAttribute(const QString &type, const QList<QByteArray> &values);

    bool isNull() const { return m_isNull; }
    const QString &type() const { return m_type; }
    const QList<QByteArray> &values() const { return m_values; }

private:
    bool m_isNull = true;
    QString m_type;
    QList<QByteArray> m_values;
};
