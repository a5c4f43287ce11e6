#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// A viewer asks the publisher of a room's shared screen for a key frame.
class KeyFrameForScreenSharingRequiredRequest : public Request
{
public:
    KeyFrameForScreenSharingRequiredRequest() : Request(NetworkMessageType::KeyFrameForScreenSharingRequiredRequest) {}

    static KeyFrameForScreenSharingRequiredRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 screenPublisherUserId() const { return m_screenPublisherUserId; }

private:
    // Clients build this request; the server only decodes it.
    KeyFrameForScreenSharingRequiredRequest(qint32 requestId, qint64 roomId, qint64 screenPublisherUserId);

    qint64 m_roomId = -1;
    qint64 m_screenPublisherUserId = -1;
};

// The answer to a key-frame request, always NoError. A refused request gets
// a ServerErrorEvent: this response is no error reply.
class KeyFrameForScreenSharingRequiredResponse final
    : public ErrorOnlyResponse<KeyFrameForScreenSharingRequiredResponse,
                               NetworkMessageType::KeyFrameForScreenSharingRequiredResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
