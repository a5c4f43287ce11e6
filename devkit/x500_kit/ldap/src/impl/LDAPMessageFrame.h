#pragma once

#include <QByteArray>

namespace ldap_impl {

class LDAPMessage;

// One directory protocol message on the wire: the SEQUENCE around a
// message's contents (message id, protocolOp, controls).
class LDAPMessageFrame
{
public:
    // Largest message taken from a server; a longer one ends the connection
    // instead of growing the read buffer.
    static constexpr qint64 MaxSize = 16 * 1024 * 1024;
    // Octets without any SEQUENCE identifier that are kept while waiting.
    static constexpr qsizetype MaxUnframedSize = 1024;

    // A null frame.
    LDAPMessageFrame() = default;
    explicit LDAPMessageFrame(const LDAPMessage &message);

    bool isNull() const { return m_isNull; }
    // Null because the buffer can never yield a frame: its length cannot be
    // read, or it announces more than MaxSize octets.
    bool isBroken() const { return m_isBroken; }
    const QByteArray &contents() const { return m_contents; }

    // 30, the length of the contents, the contents.
    QByteArray toByteArray() const;

    // Cuts the first complete message off the front of buffer, judged by its
    // identifier and length alone, so a long run of messages costs one pass.
    // Octets before the first 30 are dropped; a buffer without any is kept
    // up to MaxUnframedSize octets. A null frame when the message is not
    // complete yet, a broken one when it never will be.
    static LDAPMessageFrame takeFromBuffer(QByteArray *buffer);

private:
    static LDAPMessageFrame broken();

    bool m_isNull = true;
    bool m_isBroken = false;
    QByteArray m_contents;
};

} // namespace ldap_impl
