/*
 * Encodes, decodes and prints the request that places a call. It travels as request id, call id,
 * room id and callee id, and fromArgs accepts it only if all four can be read.
 */
#include "client_server_protocol/StartCallRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Private in the class, so within this code it is reached through fromArgs.
StartCallRequest::StartCallRequest(qint32 requestId, const QByteArray &callId, qint64 roomId, qint64 calleeUserId)
    : Request(NetworkMessageType::StartCallRequest, requestId)
    , m_callId(callId)
    , m_roomId(roomId)
    , m_calleeUserId(calleeUserId)
{
}

StartCallRequest StartCallRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto callId = in.read<QByteArray>();
    const auto roomId = in.read<qint64>();
    const auto calleeUserId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return StartCallRequest();
    }
    return StartCallRequest(requestId, callId, roomId, calleeUserId);
}

ArgList StartCallRequest::toArgs() const
{
    // Room and callee are both qint64, so swapping them here would still decode: room 5 and callee
    // 9 would arrive as room 9 and callee 5.
    return messageArgs(requestId(), m_callId, m_roomId, m_calleeUserId);
}

QString StartCallRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The call id is arbitrary bytes, hence hex in the text.
    builder.addHex(QStringLiteral("m_callId"), m_callId);
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_calleeUserId"), QString::number(m_calleeUserId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(StartCallRequest);
CORVAN_MESSAGE_CLASS(StartCallResponse);
