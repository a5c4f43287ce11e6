/*
 * Encodes and decodes the answer on how much of an attachment's file the server holds. The flag
 * and the size travel as separate values and are passed on as they come, with no check here that
 * they agree. A list that cannot be read gives a default-built response, which also says false and
 * 0.
 */
#include "client_server_protocol/AttachmentFileInfoResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Takes no error and hands the base a default ResponseError, since the argument list has no place
// for one.
AttachmentFileInfoResponse::AttachmentFileInfoResponse(qint32 requestId, qint64 attachmentId,
                                                       bool isFileExistOnServer, qint64 uploadedPartSize)
    : Response(NetworkMessageType::AttachmentFileInfoResponse, requestId, ResponseError())
    , m_attachmentId(attachmentId)
    , m_isFileExistOnServer(isFileExistOnServer)
    , m_uploadedPartSize(uploadedPartSize)
{
}

AttachmentFileInfoResponse AttachmentFileInfoResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto attachmentId = in.read<qint64>();
    const auto isFileExistOnServer = in.read<bool>();
    const auto uploadedPartSize = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return AttachmentFileInfoResponse();
    }
    return AttachmentFileInfoResponse(requestId, attachmentId, isFileExistOnServer, uploadedPartSize);
}

ArgList AttachmentFileInfoResponse::toArgs() const
{
    // With no file for attachment 42, request 7 is answered by (7, 42, false, 0).
    return messageArgs(requestId(), m_attachmentId, m_isFileExistOnServer, m_uploadedPartSize);
}

QString AttachmentFileInfoResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_attachmentId"), QString::number(m_attachmentId));
    builder.addBool(QStringLiteral("m_isFileExistOnServer"), m_isFileExistOnServer);
    builder.add(QStringLiteral("m_uploadedPartSize"), QString::number(m_uploadedPartSize));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(AttachmentFileInfoResponse);
