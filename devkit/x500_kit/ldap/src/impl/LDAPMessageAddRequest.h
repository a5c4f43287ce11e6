/*
 * Request to create an entry with the given attributes; it keeps both until toAsn1ArgList encodes
 * them under application tag 8, octet 68 hex.
 */
#pragma once

#include "LDAPMessage.h"
#include "LdapAttribute.h"

#include <QList>
#include <QString>

namespace ldap_impl {

class LDAPMessageAddRequest : public LDAPMessage
{
public:
    static constexpr int Operation = 8;

    LDAPMessageAddRequest(int messageId, const QString &entry, const QList<LdapAttribute> &attributes);

    Asn1ArgList toAsn1ArgList() const override;

private:
    QString m_entry;
    QList<LdapAttribute> m_attributes;
};

} // namespace ldap_impl
