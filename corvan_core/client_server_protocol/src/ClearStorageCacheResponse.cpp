/*
 * Carries two memory figures, in bytes, through an argument list and back. toArgs() writes the
 * request id, the figure before and the figure after; fromArgs() reads the same order and types,
 * so the two must change together. A list that fails to decode gives the default response.
 */
#include "client_server_protocol/ClearStorageCacheResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// The error is a default ResponseError because the argument list has no place for one.
ClearStorageCacheResponse::ClearStorageCacheResponse(qint32 requestId, qint64 ramUseInBytesBefore,
                                                     qint64 ramUseInBytesAfter)
    : Response(NetworkMessageType::ClearStorageCacheResponse, requestId, ResponseError())
    , m_ramUseInBytesBefore(ramUseInBytesBefore)
    , m_ramUseInBytesAfter(ramUseInBytesAfter)
{
}

ClearStorageCacheResponse ClearStorageCacheResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto ramUseInBytesBefore = in.read<qint64>();
    const auto ramUseInBytesAfter = in.read<qint64>();
    // Checked once after the reads: a failure drops even the values that did arrive, leaving both
    // figures at 0.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return ClearStorageCacheResponse();
    }
    return ClearStorageCacheResponse(requestId, ramUseInBytesBefore, ramUseInBytesAfter);
}

ArgList ClearStorageCacheResponse::toArgs() const
{
    return messageArgs(requestId(), m_ramUseInBytesBefore, m_ramUseInBytesAfter);
}

QString ClearStorageCacheResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_ramUseInBytesBefore"), QString::number(m_ramUseInBytesBefore));
    builder.add(QStringLiteral("m_ramUseInBytesAfter"), QString::number(m_ramUseInBytesAfter));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(ClearStorageCacheResponse);
