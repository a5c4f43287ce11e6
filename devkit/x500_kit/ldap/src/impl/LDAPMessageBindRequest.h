#pragma once

#include "LDAPMessage.h"

#include <QString>

namespace ldap_impl {

// Simple bind of protocol version 3. The password goes out as it is.
class LDAPMessageBindRequest : public LDAPMessage
{
public:
    static constexpr int Operation = 0;
    static constexpr int Version = 3;

    LDAPMessageBindRequest(int messageId, const QString &name, const QString &password);

    Asn1ArgList toAsn1ArgList() const override;

private:
    QString m_name;
    QString m_password;
};

} // namespace ldap_impl
