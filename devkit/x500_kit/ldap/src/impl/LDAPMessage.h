#pragma once

#include "Asn1ArgList.h"
#include "Asn1Tag.h"

#include <QByteArray>

#include <memory>

namespace ldap_impl {

// One message of the directory protocol: its id and its protocolOp. The
// client encodes requests and decodes responses; the enclosing SEQUENCE is
// the connection's business, and controls are neither sent nor read.
class LDAPMessage
{
public:
    virtual ~LDAPMessage();

    // Message id and protocolOp, the contents of the message SEQUENCE;
    // empty for a null message.
    virtual QByteArray toByteArray() const;
    // Application class, constructed, numbered by the operation.
    virtual Asn1Tag tag() const;
    // The protocolOp's contents.
    virtual Asn1ArgList toAsn1ArgList() const = 0;

    bool isNull() const { return m_isNull; }
    int operation() const { return m_operation; }
    int messageId() const { return m_messageId; }

    // Decodes the contents of one message SEQUENCE into a response. Gives
    // nothing for malformed BER (silently) and for a protocolOp that is no
    // response the client reads (logged). A response whose result or entry
    // does not decode comes back as a null message. Elements after the
    // protocolOp (controls) are not read.
    static std::unique_ptr<LDAPMessage> createFromByteArray(const QByteArray &bytes);
    // The message id of those contents, or -1 when it cannot be read.
    static int messageIdOf(const QByteArray &bytes);

protected:
    LDAPMessage(int operation, int messageId);
    // Operation -1, message id -1: matches no receiver.
    void makeNull();
    // Identifier, length and contents of a protocolOp.
    static QByteArray element(const Asn1Tag &tag, const QByteArray &contents);
    QByteArray encodedMessageId() const;

private:
    bool m_isNull = false;
    int m_operation;
    int m_messageId;
};

} // namespace ldap_impl
