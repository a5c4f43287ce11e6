/*
 * Converts between ASN.1 argument lists and the client's result, entry and attribute values.
 * Reading goes by position and gives up at the first element that fails, so a caller gets a whole
 * value or a null one. Writing nests lists from the inside out.
 */
#include "LDAPUtils.h"

#include <QDebug>

namespace ldap_impl {

LdapResult LDAPUtils::asn1ArgsToLDAPResult(const Asn1ArgList &args)
{
    int number = 0;
    QString dn;
    QString diagnosticMessage;
    if (!args.readEnumerated(0, &number) || !args.readOctetString(1, &dn)
        || !args.readOctetString(2, &diagnosticMessage)) {
        qCritical() << "Wrong args.";
        return {};
    }
    // Only a starting value: fromInt must succeed before the code is used.
    LdapResultCode code = LdapResultCode::Other;
    if (!LdapResultCode::fromInt(number, &code)) {
        qCritical() << "Wrong args.";
        return {};
    }
    return LdapResult(code, dn, diagnosticMessage);
}

LdapEntry LDAPUtils::asn1ArgsToLdapEntry(const Asn1ArgList &args)
{
    QString objectName;
    Asn1ArgList attributeList;
    if (!args.readOctetString(0, &objectName) || !args.readSequence(1, &attributeList))
        return {};
    QList<LdapAttribute> attributes;
    for (qint64 i = 0; i < attributeList.size(); ++i) {
        Asn1ArgList attribute;
        QString type;
        Asn1ArgList valueSet;
        // One bad attribute or value discards the entry with all that was read before it. An
        // attribute with an empty SET is kept, without values.
        if (!attributeList.readSequence(i, &attribute) || !attribute.readOctetString(0, &type)
            || !attribute.readSet(1, &valueSet))
            return {};
        QList<QByteArray> values;
        for (qint64 v = 0; v < valueSet.size(); ++v) {
            QByteArray value;
            if (!valueSet.readOctetString(v, &value))
                return {};
            values.append(value);
        }
        attributes.append(LdapAttribute(type, values));
    }
    return LdapEntry(objectName, attributes);
}

void LDAPUtils::appendPartialAttribute(const LdapAttribute &attribute, Asn1ArgList *list)
{
    Asn1ArgList values;
    for (const QByteArray &value : attribute.values())
        values.appendOctetString(value);
    // The order of the appends is the order on the wire: type first, then the SET.
    Asn1ArgList partial;
    partial.appendOctetString(attribute.type());
    partial.appendSet(values);
    list->appendSequence(partial);
}

} // namespace ldap_impl
