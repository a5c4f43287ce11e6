#pragma once

#include "LDAPMessage.h"

namespace ldap_impl {

// Its protocolOp is a NULL under the application tag: 42 00.
class LDAPMessageUnbindRequest : public LDAPMessage
{
public:
    static constexpr int Operation = 2;

    explicit LDAPMessageUnbindRequest(int messageId);

    Asn1Tag tag() const override;
    Asn1ArgList toAsn1ArgList() const override { return {}; }
};

} // namespace ldap_impl
