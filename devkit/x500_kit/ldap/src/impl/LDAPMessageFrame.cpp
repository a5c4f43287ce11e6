/*
 * Wraps an encoded message in its outer SEQUENCE for sending and cuts such messages out of a
 * growing read buffer. A call to takeFromBuffer yields at most one frame and leaves the octets
 * behind it for the next call.
 */
#include "LDAPMessageFrame.h"

#include "Asn1Length.h"
#include "Asn1Tag.h"
#include "LDAPMessage.h"

#include <QDebug>

namespace ldap_impl {

LDAPMessageFrame::LDAPMessageFrame(const LDAPMessage &message) : m_isNull(false), m_contents(message.toByteArray())
{
}

// The frame stays null as well, so a caller has to ask isBroken to tell this from a message still
// on its way.
LDAPMessageFrame LDAPMessageFrame::broken()
{
    LDAPMessageFrame frame;
    frame.m_isBroken = true;
    return frame;
}

QByteArray LDAPMessageFrame::toByteArray() const
{
    return Asn1Tag::sequenceIdentifier() + Asn1Length(quint32(m_contents.size())).toByteArray() + m_contents;
}

LDAPMessageFrame LDAPMessageFrame::takeFromBuffer(QByteArray *buffer)
{
    if (buffer->isEmpty())
        return {};
    const qsizetype start = buffer->indexOf(Asn1Tag::sequenceIdentifier());
    if (start < 0) {
        if (buffer->size() > MaxUnframedSize)
            buffer->clear();
        return {};
    }
    // Removing from the front moves no octets.
    buffer->remove(0, start);
    if (buffer->size() < 2)
        return {};
    // The long form names how many length octets follow; wait for them
    // before judging the length.
    const auto firstLengthOctet = quint8(buffer->at(1));
    if ((firstLengthOctet & 0x80) && buffer->size() < 2 + (firstLengthOctet & 0x7F))
        return {};
    const Asn1Length length = Asn1Length::fromByteArray(QByteArrayView(*buffer).sliced(1));
    if (length.isNull() || length.value() < 0)
        return broken();
    // For 30 82 01 00 the length takes 3 octets and says 256, so the header is 4 octets and the
    // frame 260.
    const qsizetype headerSize = 1 + length.encodedSize();
    const qint64 frameSize = qint64(headerSize) + length.value();
    if (frameSize > MaxSize) {
        qCritical() << "LDAP message of" << frameSize << "octets exceeds the limit of" << MaxSize;
        return broken();
    }
    // The header stays in the buffer and is read again once more octets have come.
    if (buffer->size() < frameSize)
        return {};
    LDAPMessageFrame frame;
    frame.m_isNull = false;
    frame.m_contents = buffer->mid(headerSize, length.value());
    buffer->remove(0, frameSize);
    return frame;
}

} // namespace ldap_impl
