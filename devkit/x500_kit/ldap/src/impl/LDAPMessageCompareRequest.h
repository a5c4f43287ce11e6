/*
 * Request asking whether an entry holds a given attribute value. The value is kept as octets, so
 * binary values need no text conversion; the tag number is 14.
 */
#pragma once

#include "LDAPMessage.h"

#include <QByteArray>
#include <QString>

namespace ldap_impl {

class LDAPMessageCompareRequest : public LDAPMessage
{
public:
    static constexpr int Operation = 14;

    LDAPMessageCompareRequest(int messageId, const QString &entry, const QString &attributeDescription,
                              const QByteArray &assertionValue);

    Asn1ArgList toAsn1ArgList() const override;

private:
    QString m_entry;
    QString m_attributeDescription;
    QByteArray m_assertionValue;
};

} // namespace ldap_impl
