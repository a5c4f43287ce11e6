// links: ldap asn1 qtaux_core_base
// Random bytes as the contents of one message from a hostile directory
// server. Whatever decodes must be a response the client reads, with a
// result or an entry; a decoded entry encodes back to an equal one. The
// same bytes also feed the request encoders, whose output must parse as
// one message id and one protocolOp.
#include "Asn1ArgList.h"
#include "Asn1Length.h"
#include "FuzzSupport.h"
#include "LDAPMessage.h"
#include "LDAPMessageAddRequest.h"
#include "LDAPMessageModifyRequest.h"
#include "LDAPMessageSearchRequest.h"
#include "LDAPMessageSearchResultEntry.h"
#include "LDAPResultResponse.h"
#include "LdapSearchEqualityMatchFilter.h"

using namespace ldap_impl;

namespace {

// Compares by position, so the same attributes or values in another order count as different. The
// size test comes first, which keeps the index into b's attributes in range.
bool sameEntry(const LdapEntry &a, const LdapEntry &b)
{
    if (a.objectName() != b.objectName() || a.attributes().size() != b.attributes().size())
        return false;
    for (qsizetype i = 0; i < a.attributes().size(); ++i) {
        if (a.attributes()[i].type() != b.attributes()[i].type()
            || a.attributes()[i].values() != b.attributes()[i].values())
            return false;
    }
    return true;
}

// The entry as a server would send it, built with the element builders.
QByteArray encodeEntry(int messageId, const LdapEntry &entry)
{
    Asn1ArgList attributes;
    for (const LdapAttribute &attribute : entry.attributes()) {
        Asn1ArgList values;
        // An attribute without values still gets its set, just an empty one, so it keeps its place
        // in the list and sameEntry can match it after the round trip.
        for (const QByteArray &value : attribute.values())
            values.appendOctetString(value);
        Asn1ArgList partial;
        partial.appendOctetString(attribute.type());
        partial.appendSet(values);
        attributes.appendSequence(partial);
    }
    Asn1ArgList contents;
    contents.appendOctetString(entry.objectName());
    contents.appendSequence(attributes);
    Asn1ArgList message;
    message.appendInteger(messageId);
    const QByteArray op = contents.toByteArray();
    // The id and the operation are simply joined, with no enclosing sequence, because
    // createFromByteArray is given a message's contents and not the whole message. The operation's
    // header is put together by hand: the tag, then the length of op, then op itself.
    return message.toByteArray() + Asn1Tag(Asn1Tag::Application, Asn1Tag::Constructed, 4).toByteArray()
           + Asn1Length(quint32(op.size())).toByteArray() + op;
}

// Reads an encoded request back with the generic element reader, independently of the decoder in
// decode(), which accepts only responses.
void checkRequest(const LDAPMessage &request)
{
    Asn1ArgList message;
    int messageId = 0;
    QByteArray protocolOp;
    check(Asn1ArgList::fromByteArray(request.toByteArray(), &message) && message.size() == 2);
    check(message.readInteger(0, &messageId) && messageId == request.messageId());
    check(message.element(1, true, &protocolOp) && protocolOp.startsWith(request.tag().toByteArray()));
}

void decode(const QByteArray &input)
{
    const std::unique_ptr<LDAPMessage> message = LDAPMessage::createFromByteArray(input);
    if (!message)
        return;
    // Decoding can end in no object at all or in a null message. A null message must report -1 for
    // both numbers and encode to nothing, so it can't pass for a real one.
    if (message->isNull()) {
        check(message->operation() == -1 && message->messageId() == -1 && message->toByteArray().isEmpty());
        return;
    }
    check(message->toAsn1ArgList().size() == 0);
    // An entry carries no result, so it is handled before the cast to LDAPResultResponse, which
    // every other decoded message must pass.
    if (const auto *found = dynamic_cast<const LDAPMessageSearchResultEntry *>(message.get())) {
        check(message->operation() == 4 && !found->entry().isNull());
        const std::unique_ptr<LDAPMessage> again =
            LDAPMessage::createFromByteArray(encodeEntry(message->messageId(), found->entry()));
        const auto *reread = dynamic_cast<const LDAPMessageSearchResultEntry *>(again.get());
        // Decoded text is valid UTF-8 by then, so it comes back unchanged.
        check(reread && reread->messageId() == message->messageId() && sameEntry(reread->entry(), found->entry()));
        return;
    }
    const auto *response = dynamic_cast<const LDAPResultResponse *>(message.get());
    check(response && !response->result().isNull());
    const int operation = message->operation();
    // These are the tags of LDAP's responses that carry a result. The entry's 4 has already
    // returned above, and 3, a search request, is nothing a client should decode.
    check(operation == 1 || operation == 5 || operation == 7 || operation == 9 || operation == 11
          || operation == 13 || operation == 15);
    (void)response->result().toString();
}

void encode(const QByteArray &input)
{
    // Ten bytes give a third of 3: bytes 0 to 2 become the name, 3 to 5 the type and the last 4
    // the value. Below three bytes the name and type are empty and the value takes everything.
    const qsizetype third = input.size() / 3;
    const QString dn = QString::fromUtf8(input.left(third));
    const QString type = QString::fromUtf8(input.mid(third, third));
    const QByteArray value = input.mid(2 * third);
    // The shift is at most 23, so the largest id is 255 << 23 = 2139095040, which still fits an
    // int and can be negated below. A first byte of 5 in a ten-byte input gives 5 << 10 = 5120.
    const int id = input.isEmpty() ? 0 : int(quint8(input[0])) << (input.size() % 24);
    // The id doubles as the scope and as the numeric parameters, once negated, so the encoder also
    // meets scopes outside the enumeration and negative numbers.
    checkRequest(LDAPMessageSearchRequest(
        id, LdapSearchParameters(dn, static_cast<LdapSearchParameters::Scope>(id),
                                 LdapSearchParameters::DerefAlways, -id, id, id & 1,
                                 QSharedPointer<LdapSearchFilter>(new LdapSearchEqualityMatchFilter(type, value)),
                                 {type, dn})));
    const LdapAttribute attribute(type, {value, input});
    // The same attribute is passed twice, so a repeated type must still encode to a well-formed
    // request.
    checkRequest(LDAPMessageAddRequest(id, dn, {attribute, attribute}));
    checkRequest(LDAPMessageModifyRequest(id, dn, {LdapModifyOption(id, attribute)}));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    decode(input);
    encode(input);
    return 0;
}
