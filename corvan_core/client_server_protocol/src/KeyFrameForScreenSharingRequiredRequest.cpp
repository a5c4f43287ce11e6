/*
 * Turns a viewer's key-frame request into three arguments, request id, room id and publisher's
 * user id, and back, and registers both the request and its response. The response needs no other
 * code here, because its shape comes from ErrorOnlyResponse.
 */
#include "client_server_protocol/KeyFrameForScreenSharingRequiredRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

// Private, so fromArgs is its caller. The two ids have the same type: swapping them would compile
// and silently ask the wrong user.
KeyFrameForScreenSharingRequiredRequest::KeyFrameForScreenSharingRequiredRequest(qint32 requestId, qint64 roomId,
                                                                                 qint64 screenPublisherUserId)
    : Request(NetworkMessageType::KeyFrameForScreenSharingRequiredRequest, requestId)
    , m_roomId(roomId)
    , m_screenPublisherUserId(screenPublisherUserId)
{
}

KeyFrameForScreenSharingRequiredRequest KeyFrameForScreenSharingRequiredRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto roomId = in.read<qint64>();
    const auto screenPublisherUserId = in.read<qint64>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        // Both ids stay -1 in this result, the initial value of the fields.
        return KeyFrameForScreenSharingRequiredRequest();
    }
    return KeyFrameForScreenSharingRequiredRequest(requestId, roomId, screenPublisherUserId);
}

ArgList KeyFrameForScreenSharingRequiredRequest::toArgs() const
{
    return messageArgs(requestId(), m_roomId, m_screenPublisherUserId);
}

QString KeyFrameForScreenSharingRequiredRequest::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("m_roomId"), QString::number(m_roomId));
    builder.add(QStringLiteral("m_screenPublisherUserId"), QString::number(m_screenPublisherUserId));
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(KeyFrameForScreenSharingRequiredRequest);
CORVAN_MESSAGE_CLASS(KeyFrameForScreenSharingRequiredResponse);
