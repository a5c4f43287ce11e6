/*
 * Packs text messages and their attachments into a response of three arguments: the request id,
 * then one byte array for each set. The two serialisers own the format inside the byte arrays,
 * while this class fixes only their order. Decoding is all or nothing, so a caller does not get
 * messages without the attachments that came with them.
 */
#include "client_server_protocol/TextMessageBundleResponse.h"

#include "AttachmentSerializer.h"
#include "MessageCodec.h"
#include "TextMessageSerializer.h"

#include <limits>

namespace client_server_protocol {

using namespace client_server_protocol_impl;

TextMessageBundleResponse::TextMessageBundleResponse(qint32 requestId, const TextMessageSet &textMessages,
                                                     const AttachmentSet &attachments)
    : Response(NetworkMessageType::TextMessageBundleResponse, requestId, ResponseError())
    , m_textMessages(textMessages)
    , m_attachments(attachments)
{
}

TextMessageBundleResponse TextMessageBundleResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto textMessageBytes = in.read<QByteArray>();
    const auto attachmentBytes = in.read<QByteArray>();
    // Covers only the arguments themselves; whether the bytes hold valid sets is checked below.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return TextMessageBundleResponse();
    }
    // A set that does not read has been logged by its serialiser.
    TextMessageSet textMessages;
    AttachmentSet attachments;
    // The attachments are not parsed once the messages have failed. Both sets are locals, so
    // whatever a failed parse left in them is discarded with the default response.
    if (!TextMessageSerializer::fromByteArray(textMessageBytes, &textMessages)
        || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachments))
        return TextMessageBundleResponse();
    return TextMessageBundleResponse(requestId, textMessages, attachments);
}

ArgList TextMessageBundleResponse::toArgs() const
{
    // Whole: the request handler has kept the sets within the frame limit.
    return messageArgs(requestId(),
                       TextMessageSerializer::toByteArray(m_textMessages, std::numeric_limits<int>::max(), nullptr),
                       AttachmentSerializer::toByteArray(m_attachments));
}

QString TextMessageBundleResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // Only the number of messages and of attachments is added, not their contents.
    builder.add(QStringLiteral("m_textMessages.size()"), QString::number(m_textMessages.size()));
    builder.add(QStringLiteral("m_attachments.size()"), QString::number(m_attachments.size()));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(TextMessageBundleResponse);
