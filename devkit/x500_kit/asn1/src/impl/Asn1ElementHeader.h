#pragma once

#include "Asn1Length.h"
#include "Asn1Tag.h"

#include <QByteArrayView>

namespace ldap_impl {

// The identifier and length at the front of an element, read in place so
// that walking a buffer copies nothing.
class Asn1ElementHeader
{
public:
    // Decodes the identifier at the front of bytes; a null tag when it
    // cannot be decoded.
    static Asn1Tag readTag(QByteArrayView bytes);

    // Identifier and length at the front of bytes. Null when either fails to
    // decode or the length reads negative; the contents need not be present.
    static Asn1ElementHeader read(QByteArrayView bytes);

    bool isNull() const { return m_tag.isNull() || m_length.isNull(); }
    Asn1Tag tag() const { return m_tag; }
    Asn1Length length() const { return m_length; }
    // Octets of identifier and length together.
    qsizetype size() const { return m_size; }
    // Octets of the whole element: header and contents.
    qint64 elementSize() const { return qint64(m_size) + m_length.value(); }

private:
    Asn1Tag m_tag;
    Asn1Length m_length;
    qsizetype m_size = 0;
};

} // namespace ldap_impl
