/*
 * Request to change attributes of one entry; it keeps the list of changes until toAsn1ArgList
 * encodes them under application tag 6.
 */
#pragma once

#include "LDAPMessage.h"
#include "LdapModifyOption.h"

#include <QList>
#include <QString>

namespace ldap_impl {

class LDAPMessageModifyRequest : public LDAPMessage
{
public:
    static constexpr int Operation = 6;

    LDAPMessageModifyRequest(int messageId, const QString &object, const QList<LdapModifyOption> &changes);

    Asn1ArgList toAsn1ArgList() const override;

private:
    QString m_object;
    QList<LdapModifyOption> m_changes;
};

} // namespace ldap_impl
