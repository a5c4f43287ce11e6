#pragma once

#include <QByteArray>

// A BER identifier: class, primitive or constructed, and a tag number up to
// 127 (one identifier octet up to 30, two octets above).
class Asn1Tag
{
public:
    static constexpr int Universal = 0;
    static constexpr int Application = 1;
    static constexpr int ContextSpecific = 2;
    static constexpr int Private = 3;

    static constexpr int Primitive = 0;
    static constexpr int Constructed = 1;

    // Largest number the identifier octets of this layer can carry.
    static constexpr int MaxNumber = 127;

    // The universal tags used by the directory protocol.
    static const Asn1Tag Boolean;
    static const Asn1Tag Integer;
    static const Asn1Tag OctetString;
    static const Asn1Tag Null;
    static const Asn1Tag Enumerated;
    static const Asn1Tag Sequence;
    static const Asn1Tag Set;

    // The identifier octets of Sequence (the single octet 30), which starts
    // every directory protocol message.
    static const QByteArray &sequenceIdentifier();

    // A null tag: class -1, constructed -1, number 0.
    constexpr Asn1Tag() = default;
    constexpr Asn1Tag(int tagClass, int constructed, int number)
        : m_isNull(false), m_class(tagClass), m_constructed(constructed), m_number(number)
    {
    }

    bool isNull() const { return m_isNull; }
    int tagClass() const { return m_class; }
    int constructed() const { return m_constructed; }
    int number() const { return m_number; }

    // The identifier octets; empty for a number outside 0 to 127.
    QByteArray toByteArray() const;

    // Decodes the identifier at the front of bytes and removes its octets.
    // A null tag leaves bytes as they were.
    static Asn1Tag takeFromByteArray(QByteArray *bytes);

    // The null flag takes no part.
    bool operator==(const Asn1Tag &other) const
    {
        return m_class == other.m_class && m_constructed == other.m_constructed && m_number == other.m_number;
    }
    bool operator!=(const Asn1Tag &other) const { return !(*this == other); }

private:
    bool m_isNull = true;
    int m_class = -1;
    int m_constructed = -1;
    int m_number = 0;
};

// Constant-initialised, so they hold before any dynamic initialisation runs.
inline constexpr Asn1Tag Asn1Tag::Boolean{Asn1Tag::Universal, Asn1Tag::Primitive, 1};
inline constexpr Asn1Tag Asn1Tag::Integer{Asn1Tag::Universal, Asn1Tag::Primitive, 2};
inline constexpr Asn1Tag Asn1Tag::OctetString{Asn1Tag::Universal, Asn1Tag::Primitive, 4};
inline constexpr Asn1Tag Asn1Tag::Null{Asn1Tag::Universal, Asn1Tag::Primitive, 5};
inline constexpr Asn1Tag Asn1Tag::Enumerated{Asn1Tag::Universal, Asn1Tag::Primitive, 10};
inline constexpr Asn1Tag Asn1Tag::Sequence{Asn1Tag::Universal, Asn1Tag::Constructed, 16};
inline constexpr Asn1Tag Asn1Tag::Set{Asn1Tag::Universal, Asn1Tag::Constructed, 17};
