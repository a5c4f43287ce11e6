/*
 * Converts between lengths and their BER octets. A length built from a value picks its own octet
 * count, while a decoded one keeps the count it was read with, so toByteArray gives back the form
 * that came in even if it was longer than needed.
 */
#include "Asn1Length.h"

#include <QDebug>

Asn1Length::Asn1Length(quint32 value) : m_value(int(value))
{
    if (value < 0x80)
        m_octetCount = 0;
    else if (value <= 0xFF)
        m_octetCount = 1;
    else if (value <= 0xFFFF)
        m_octetCount = 2;
    else
        m_octetCount = 4;
}

QByteArray Asn1Length::toByteArray() const
{
    if (isNull())
        return {};
    if (m_octetCount == 0)
        return QByteArray(1, char(m_value));
    QByteArray octets(1 + m_octetCount, Qt::Uninitialized);
    // The top bit marks the long form and the low bits hold the count: 300 is written as 82 01 2C.
    octets[0] = char(0x80 | m_octetCount);
    const auto pattern = quint32(m_value);
    for (int i = 0; i < m_octetCount; ++i)
        octets[1 + i] = char(pattern >> (8 * (m_octetCount - 1 - i)));
    return octets;
}

Asn1Length Asn1Length::fromByteArray(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    const auto first = quint8(bytes[0]);
    if (first < 0x80)
        return Asn1Length(0, first);
    const int count = first & 0x7F;
    // This must come before the loop, which reads up to bytes[count].
    if (bytes.size() < 1 + count)
        return {};
    // The indefinite form (count 0) has no length to check contents against.
    if (count == 0 || count > MaxOctetCount) {
        qCritical() << "Unsupported Length octets number: " << count;
        return {};
    }
    quint32 pattern = 0;
    for (int i = 1; i <= count; ++i)
        pattern = (pattern << 8) | quint8(bytes[i]);
    return Asn1Length(count, int(pattern));
}

Asn1Length Asn1Length::takeFromByteArray(QByteArray *bytes)
{
    const Asn1Length length = fromByteArray(*bytes);
    if (!length.isNull())
        bytes->remove(0, length.encodedSize());
    return length;
}
