#pragma once

#include "LDAPMessage.h"

#include <QString>

namespace ldap_impl {

// An empty new superior keeps the entry under its parent and is left out.
class LDAPMessageModifyDNRequest : public LDAPMessage
{
public:
    static constexpr int Operation = 12;

    LDAPMessageModifyDNRequest(int messageId, const QString &entry, const QString &newRdn, bool deleteOldRdn,
                               const QString &newSuperior);

    Asn1ArgList toAsn1ArgList() const override;

private:
    QString m_entry;
    QString m_newRdn;
    bool m_deleteOldRdn;
    QString m_newSuperior;
};

} // namespace ldap_impl
