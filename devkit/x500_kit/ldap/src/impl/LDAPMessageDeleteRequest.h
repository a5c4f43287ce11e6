#pragma once

#include "LDAPMessage.h"

#include <QString>

namespace ldap_impl {

// Its protocolOp is the DN itself under a primitive application tag, not a
// SEQUENCE around it.
class LDAPMessageDeleteRequest : public LDAPMessage
{
public:
    static constexpr int Operation = 10;

    LDAPMessageDeleteRequest(int messageId, const QString &entry);

    QByteArray toByteArray() const override;
    Asn1Tag tag() const override;
    // The DN as the one OCTET STRING whose contents become the protocolOp's.
    Asn1ArgList toAsn1ArgList() const override;

private:
    QString m_entry;
};

} // namespace ldap_impl
