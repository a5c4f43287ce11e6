#pragma once

#include <QByteArray>
#include <QByteArrayView>

// A BER definite length. The octet count is 0 for the short form (values
// below 128), otherwise the number of octets after the first one in the
// long form; -1 marks a null length, which only a failed decode gives.
class Asn1Length
{
public:
    // Length octets after the first one that a decoder accepts.
    static constexpr int MaxOctetCount = 4;

    // A null length.
    Asn1Length() = default;
    // The shortest form for the value, except that values above 65535
    // always take four octets.
    explicit Asn1Length(quint32 value);

    bool isNull() const { return m_octetCount < 0; }
    int octetCount() const { return m_octetCount; }
    // The value as a 32-bit pattern: four octets with the top bit set read
    // negative, which no element may have.
    int value() const { return m_value; }

    // The length octets; empty for a null length.
    QByteArray toByteArray() const;

    // Decodes the length at the front of bytes. The indefinite form and more
    // than four length octets are logged and give a null length; too few
    // octets give a null length silently.
    static Asn1Length fromByteArray(QByteArrayView bytes);
    // As fromByteArray; on success removes the length octets from bytes.
    static Asn1Length takeFromByteArray(QByteArray *bytes);

    // 1 + octetCount: how many octets toByteArray gives; 0 for a null length.
    int encodedSize() const { return isNull() ? 0 : 1 + m_octetCount; }

private:
    Asn1Length(int octetCount, int value) : m_octetCount(octetCount), m_value(value) {}

    int m_octetCount = -1;
    int m_value = 0;
};
