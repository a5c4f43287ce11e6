/*
 * Packs a tag into one or two identifier octets and takes one off the front of a buffer, leaving
 * the decoding rules to the element header reader.
 */
#include "Asn1Tag.h"

#include "Asn1ElementHeader.h"

const QByteArray &Asn1Tag::sequenceIdentifier()
{
    static const QByteArray identifier = Asn1Tag::Sequence.toByteArray();
    return identifier;
}

QByteArray Asn1Tag::toByteArray() const
{
    if (m_number < 0 || m_number > MaxNumber)
        return {};
    // Context-specific (2), constructed (1) gives 0xA0, so number 3 encodes as A3.
    const char leading = char((m_class << 6) | (m_constructed << 5));
    if (m_number <= 30)
        return QByteArray(1, char(leading | m_number));
    const char octets[2] = {char(leading | 0x1F), char(m_number)};
    return QByteArray(octets, 2);
}

Asn1Tag Asn1Tag::takeFromByteArray(QByteArray *bytes)
{
    const Asn1Tag tag = ldap_impl::Asn1ElementHeader::readTag(*bytes);
    if (!tag.isNull())
        bytes->remove(0, tag.number() > 30 ? 2 : 1);
    return tag;
}
