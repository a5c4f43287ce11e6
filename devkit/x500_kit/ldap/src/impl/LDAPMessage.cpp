/*
 * Turns directory requests into octets and received octets into typed responses. Going out,
 * toByteArray joins the message id with the protocolOp that a subclass describes through its tag
 * and toAsn1ArgList, and LDAPMessageFrame puts the outer SEQUENCE around the result. Coming in,
 * createFromByteArray splits those contents, reads the application tag and lets createResponse
 * pick the class by operation number. A response's Operation constant is therefore both its tag
 * number on the wire and its case label here.
 */
#include "LDAPMessage.h"

#include "Asn1Length.h"
#include "LDAPMessageAddResponse.h"
#include "LDAPMessageBindResponse.h"
#include "LDAPMessageCompareResponse.h"
#include "LDAPMessageDeleteResponse.h"
#include "LDAPMessageModifyDNResponse.h"
#include "LDAPMessageModifyResponse.h"
#include "LDAPMessageSearchResultDone.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPUtils.h"

#include <QDebug>

namespace ldap_impl {

LDAPMessage::LDAPMessage(int operation, int messageId) : m_operation(operation), m_messageId(messageId) {}

LDAPMessage::~LDAPMessage() = default;

// Request ids start at 1, so the id -1 is never that of a pending operation, and toByteArray gives
// nothing from here on.
void LDAPMessage::makeNull()
{
    m_isNull = true;
    m_operation = -1;
    m_messageId = -1;
}

// Operation 8, for example, gives the identifier octet 68 hex. Requests without inner elements,
// delete and unbind, override this with a primitive tag.
Asn1Tag LDAPMessage::tag() const
{
    return Asn1Tag(Asn1Tag::Application, Asn1Tag::Constructed, m_operation);
}

QByteArray LDAPMessage::element(const Asn1Tag &tag, const QByteArray &contents)
{
    return tag.toByteArray() + Asn1Length(quint32(contents.size())).toByteArray() + contents;
}

QByteArray LDAPMessage::encodedMessageId() const
{
    Asn1ArgList id;
    id.appendInteger(m_messageId);
    return id.toByteArray();
}

QByteArray LDAPMessage::toByteArray() const
{
    if (m_isNull)
        return {};
    return encodedMessageId() + element(tag(), toAsn1ArgList().toByteArray());
}

namespace {

// Request numbers and unknown ones reach the default and give a null pointer. That differs from a
// null message: the caller logs the former and returns the latter.
std::unique_ptr<LDAPMessage> createResponse(int operation, int messageId, const Asn1ArgList &contents)
{
    switch (operation) {
    case LDAPMessageBindResponse::Operation:
        return std::make_unique<LDAPMessageBindResponse>(messageId, LDAPUtils::asn1ArgsToLDAPResult(contents));
    case LDAPMessageSearchResultEntry::Operation:
        return std::make_unique<LDAPMessageSearchResultEntry>(messageId, LDAPUtils::asn1ArgsToLdapEntry(contents));
    case LDAPMessageSearchResultDone::Operation:
        return std::make_unique<LDAPMessageSearchResultDone>(messageId, LDAPUtils::asn1ArgsToLDAPResult(contents));
    case LDAPMessageModifyResponse::Operation:
        return std::make_unique<LDAPMessageModifyResponse>(messageId, LDAPUtils::asn1ArgsToLDAPResult(contents));
    case LDAPMessageAddResponse::Operation:
        return std::make_unique<LDAPMessageAddResponse>(messageId, LDAPUtils::asn1ArgsToLDAPResult(contents));
    case LDAPMessageDeleteResponse::Operation:
        return std::make_unique<LDAPMessageDeleteResponse>(messageId, LDAPUtils::asn1ArgsToLDAPResult(contents));
    case LDAPMessageModifyDNResponse::Operation:
        return std::make_unique<LDAPMessageModifyDNResponse>(messageId, LDAPUtils::asn1ArgsToLDAPResult(contents));
    case LDAPMessageCompareResponse::Operation:
        return std::make_unique<LDAPMessageCompareResponse>(messageId, LDAPUtils::asn1ArgsToLDAPResult(contents));
    default:
        return {};
    }
}

} // namespace

// Needs only a well-formed outer list and its first element, so it can still name the request when
// the protocolOp's own contents do not decode.
int LDAPMessage::messageIdOf(const QByteArray &bytes)
{
    Asn1ArgList message;
    int messageId = -1;
    if (!Asn1ArgList::fromByteArray(bytes, &message) || !message.readInteger(0, &messageId))
        return -1;
    return messageId;
}

std::unique_ptr<LDAPMessage> LDAPMessage::createFromByteArray(const QByteArray &bytes)
{
    Asn1ArgList message;
    int messageId = 0;
    QByteArray protocolOp;
    if (!Asn1ArgList::fromByteArray(bytes, &message) || !message.readInteger(0, &messageId)
        || !message.element(1, true, &protocolOp))
        return {};
    // protocolOp was read with its header, so tag and length are taken off a copy and protocolOp
    // stays whole for the log.
    QByteArray rest = protocolOp;
    const Asn1Tag tag = Asn1Tag::takeFromByteArray(&rest);
    if (tag.isNull())
        return {};
    // Contents that do not decode make a null message of their operation,
    // which tells its request that an answer could not be read: dropped, a
    // damaged entry would end its search as if the directory held no such.
    Asn1ArgList contents;
    // The length has to come off rest before the remainder is decoded. After a failure the list is
    // reset, so that no partly read elements reach createResponse.
    if (Asn1Length::takeFromByteArray(&rest).isNull() || !Asn1ArgList::fromByteArray(rest, &contents))
        contents = Asn1ArgList();
    std::unique_ptr<LDAPMessage> response;
    // The class must match too: a context tag [4] shares its number with a search entry but is not
    // one.
    if (tag.tagClass() == Asn1Tag::Application)
        response = createResponse(tag.number(), messageId, contents);
    if (!response) {
        // A message may be as long as a frame: its start tells what it is.
        constexpr qsizetype LoggedBytes = 64;
        if (protocolOp.size() <= LoggedBytes)
            qCritical() << "Unhandled LDAPMessage: " << protocolOp;
        else
            qCritical() << "Unhandled LDAPMessage: " << protocolOp.left(LoggedBytes) << "... of" << protocolOp.size()
                        << "bytes";
    }
    return response;
}

} // namespace ldap_impl
