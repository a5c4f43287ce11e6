/*
 * Moves the details of a file for a message, without the file's content, into an argument list and
 * back. The layout is request id, room id, message id, file name, file size, and fromArgs() must
 * read it as toArgs() writes it.
 */
#include "client_server_protocol/CreateAttachmentRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

CreateAttachmentRequest::CreateAttachmentRequest(qint32 requestId, qint64 roomId, qint64 textMessageId,
                                                 const QString &fileName, qint64 fileSize)
    : Request(NetworkMessageType::CreateAttachmentRequest, requestId)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_fileName(fileName)
    , m_fileSize(fileSize)
{
}

CreateAttachmentRequest CreateAttachmentRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    // Both ids are qint64, so swapping these two reads would raise no error and only exchange the
    // room and the message.
    const auto textMessageId = in.read<qint64>();
    const auto fileName = in.read<QString>();
    const auto fileSize = in.read<qint64>();
    // This asks whether the arguments could be read, not whether their values make sense: a
    // message id of -1 goes through unchanged.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return CreateAttachmentRequest();
    }
    return CreateAttachmentRequest(requestId, roomId, textMessageId, fileName, fileSize);
}

ArgList CreateAttachmentRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_textMessageId, m_fileName, m_fileSize);
}

QString CreateAttachmentRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The two ids print in the reverse of their wire order.
    builder.add(QStringLiteral("m_textMessageId"), QString::number(m_textMessageId));
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_fileName"), m_fileName);
    builder.add(QStringLiteral("m_fileSize"), QString::number(m_fileSize));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(CreateAttachmentRequest);
