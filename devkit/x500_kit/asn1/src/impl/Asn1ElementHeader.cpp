#include "Asn1ElementHeader.h"

namespace ldap_impl {

Asn1Tag Asn1ElementHeader::readTag(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    const auto first = quint8(bytes[0]);
    const int tagClass = first >> 6;
    const int constructed = (first >> 5) & 1;
    int number = first & 0x1F;
    if (number == 0x1F) {
        if (bytes.size() < 2)
            return {};
        const auto second = quint8(bytes[1]);
        // A set top bit continues the number past 127, which this layer
        // does not carry; a number below 31 belongs in the one-octet form,
        // and accepting it here would leave its second octet to be read as
        // the length.
        if ((second & 0x80) || second < 0x1F)
            return {};
        number = second;
    }
    // Universal 0 is the end-of-contents marker, which only the indefinite
    // form uses; [0] of the other classes is an ordinary element.
    if (tagClass == Asn1Tag::Universal && number == 0)
        return {};
    return Asn1Tag(tagClass, constructed, number);
}

Asn1ElementHeader Asn1ElementHeader::read(QByteArrayView bytes)
{
    Asn1ElementHeader header;
    const Asn1Tag tag = readTag(bytes);
    if (tag.isNull())
        return header;
    const qsizetype tagSize = tag.number() > 30 ? 2 : 1;
    const Asn1Length length = Asn1Length::fromByteArray(bytes.sliced(tagSize));
    if (length.isNull() || length.value() < 0)
        return header;
    header.m_tag = tag;
    header.m_length = length;
    header.m_size = tagSize + length.encodedSize();
    return header;
}

} // namespace ldap_impl
