/*
 * Builds and reads runs of BER elements held in one byte array beside a list of their start
 * offsets. The append methods all end in appendElement, which keeps the two in step. The typed
 * readers go through contents(), which checks index, identifier and size before it gives out a
 * view, and the readers of nested lists hand a copy of that view to fromByteArray. A list appended
 * to another is taken as it stands, so it has to be filled first.
 */
#include "Asn1ArgList.h"

#include "Asn1ElementHeader.h"
#include "Asn1Length.h"

using ldap_impl::Asn1ElementHeader;

void Asn1ArgList::appendElement(const Asn1Tag &tag, const QByteArray &contents)
{
    // The offset must be noted before the bytes grow. After a boolean, stored as 01 01 FF, the
    // next element starts at 3.
    m_offsets.append(m_bytes.size());
    m_bytes.append(tag.toByteArray());
    m_bytes.append(Asn1Length(quint32(contents.size())).toByteArray());
    m_bytes.append(contents);
}

void Asn1ArgList::appendBoolean(bool value)
{
    // A reader of BER takes any nonzero octet as true; 0xFF is the one value that DER allows as
    // well.
    appendElement(Asn1Tag::Boolean, QByteArray(1, value ? char(0xFF) : char(0x00)));
}

void Asn1ArgList::appendInteger(int value)
{
    appendSignedInteger(Asn1Tag::Integer, value);
}

void Asn1ArgList::appendEnumerated(int value)
{
    appendSignedInteger(Asn1Tag::Enumerated, value);
}

// Minimal two's complement, most significant octet first: a leading octet
// is dropped while it only repeats the sign of the next one.
void Asn1ArgList::appendSignedInteger(const Asn1Tag &tag, int value)
{
    const auto pattern = quint32(value);
    char octets[4];
    for (int i = 0; i < 4; ++i)
        octets[i] = char(pattern >> (8 * (3 - i)));
    int start = 0;
    // Stopping at 3 keeps at least one octet, so 0 becomes 00. For 128, 00 00 00 80, two octets go
    // and the third stays, as 80 alone would read as -128; the result is 00 80. For -128, FF FF FF
    // 80, only 80 is left.
    while (start < 3) {
        const auto lead = quint8(octets[start]);
        const bool nextNegative = quint8(octets[start + 1]) & 0x80;
        if ((lead == 0x00 && !nextNegative) || (lead == 0xFF && nextNegative))
            ++start;
        else
            break;
    }
    appendElement(tag, QByteArray(octets + start, 4 - start));
}

void Asn1ArgList::appendNull()
{
    appendElement(Asn1Tag::Null, {});
}

void Asn1ArgList::appendOctetString(const QByteArray &value)
{
    appendElement(Asn1Tag::OctetString, value);
}

void Asn1ArgList::appendOctetString(const QString &value)
{
    appendElement(Asn1Tag::OctetString, value.toUtf8());
}

void Asn1ArgList::appendSequence(const Asn1ArgList &value)
{
    // The inner list's bytes are already complete elements and serve as the contents unchanged.
    // Later additions to the inner list do not show up here.
    appendElement(Asn1Tag::Sequence, value.m_bytes);
}

void Asn1ArgList::appendSet(const Asn1ArgList &value)
{
    appendElement(Asn1Tag::Set, value.m_bytes);
}

void Asn1ArgList::appendContextSpecific(int number, const Asn1ArgList &value)
{
    appendElement(Asn1Tag(Asn1Tag::ContextSpecific, Asn1Tag::Constructed, number), value.m_bytes);
}

void Asn1ArgList::appendContextSpecific(int number, const QString &value)
{
    appendElement(Asn1Tag(Asn1Tag::ContextSpecific, Asn1Tag::Primitive, number), value.toUtf8());
}

// The index must be in range, which both callers check first. Elements lie without gaps, so each
// ends where the next begins and the last at the end of the bytes: with offsets 0 and 3 in 8
// bytes, element 1 covers octets 3 to 7.
QByteArrayView Asn1ArgList::elementView(qint64 index) const
{
    const qint64 begin = m_offsets[index];
    const qint64 end = index + 1 < m_offsets.size() ? m_offsets[index + 1] : m_bytes.size();
    return QByteArrayView(m_bytes).sliced(begin, end - begin);
}

// The view points into m_bytes, so it must be used or copied before the list changes or goes away.
bool Asn1ArgList::contents(qint64 index, const Asn1Tag &tag, QByteArrayView *value) const
{
    if (index < 0 || index >= m_offsets.size())
        return false;
    const QByteArrayView element = elementView(index);
    const Asn1ElementHeader header = Asn1ElementHeader::read(element);
    // The size test keeps the slice below inside the element.
    if (header.isNull() || header.tag() != tag || header.elementSize() > element.size())
        return false;
    *value = element.sliced(header.size(), header.length().value());
    return true;
}

// One to four octets of two's complement, as X.690 reads them.
bool Asn1ArgList::readSignedInteger(qint64 index, const Asn1Tag &tag, int *value) const
{
    QByteArrayView octets;
    if (!contents(index, tag, &octets) || octets.isEmpty() || octets.size() > 4)
        return false;
    // Filling with the sign first extends short values: FF becomes 0xFFFFFFFF, or -1, while 00 80
    // becomes 128. Four octets push the fill out completely.
    quint32 pattern = quint8(octets[0]) & 0x80 ? 0xFFFFFFFFu : 0u;
    for (const char octet : octets)
        pattern = (pattern << 8) | quint8(octet);
    *value = int(pattern);
    return true;
}

bool Asn1ArgList::readInteger(qint64 index, int *value) const
{
    return readSignedInteger(index, Asn1Tag::Integer, value);
}

bool Asn1ArgList::readEnumerated(qint64 index, int *value) const
{
    return readSignedInteger(index, Asn1Tag::Enumerated, value);
}

bool Asn1ArgList::readOctetString(qint64 index, QByteArray *value) const
{
    QByteArrayView octets;
    if (!contents(index, Asn1Tag::OctetString, &octets))
        return false;
    *value = octets.toByteArray();
    return true;
}

bool Asn1ArgList::readOctetString(qint64 index, QString *value) const
{
    QByteArrayView octets;
    if (!contents(index, Asn1Tag::OctetString, &octets))
        return false;
    *value = QString::fromUtf8(octets);
    return true;
}

bool Asn1ArgList::readSequence(qint64 index, Asn1ArgList *value) const
{
    QByteArrayView octets;
    // The contents are copied because the target keeps the bytes it is given and may outlive this
    // list.
    return contents(index, Asn1Tag::Sequence, &octets) && fromByteArray(octets.toByteArray(), value);
}

bool Asn1ArgList::readSet(qint64 index, Asn1ArgList *value) const
{
    QByteArrayView octets;
    return contents(index, Asn1Tag::Set, &octets) && fromByteArray(octets.toByteArray(), value);
}

bool Asn1ArgList::element(qint64 index, bool whole, QByteArray *value) const
{
    if (index < 0 || index >= m_offsets.size())
        return false;
    const QByteArrayView element = elementView(index);
    if (whole) {
        *value = element.toByteArray();
        return true;
    }
    // The identifier is not compared here, so this also serves callers that do not know the
    // element's type.
    const Asn1ElementHeader header = Asn1ElementHeader::read(element);
    if (header.isNull())
        return false;
    *value = element.sliced(header.size()).toByteArray();
    return true;
}

bool Asn1ArgList::fromByteArray(const QByteArray &bytes, Asn1ArgList *target)
{
    // Offsets gather in a local list and reach the target only when the last element has passed.
    // 01 01 FF 05 00 gives offsets 0 and 3; empty input gives an empty list and true.
    QList<qint64> offsets;
    qint64 position = 0;
    while (position < bytes.size()) {
        const Asn1ElementHeader header = Asn1ElementHeader::read(QByteArrayView(bytes).sliced(position));
        // The header read refuses negative lengths; the contents must be
        // present before anything relies on them.
        if (header.isNull() || header.elementSize() > bytes.size() - position)
            return false;
        offsets.append(position);
        position += header.elementSize();
    }
    target->m_offsets = std::move(offsets);
    target->m_bytes = bytes;
    return true;
}
