#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include <QByteArray>

namespace client_server_protocol {

// One encoded screen frame of the publisher's shared screen in a room,
// opaque to the server and relayed to the room's members.
class SendScreenVideoFrameRequest : public Request
{
public:
    SendScreenVideoFrameRequest() : Request(NetworkMessageType::SendScreenVideoFrameRequest) {}

    static SendScreenVideoFrameRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    // The bytes as read; the relayed event shares them.
    const QByteArray &screenVideoFrameData() const { return m_screenVideoFrameData; }

private:
    // Clients build this request; the server only decodes it.
    SendScreenVideoFrameRequest(qint32 requestId, qint64 roomId, const QByteArray &screenVideoFrameData);

    qint64 m_roomId = -1;
    QByteArray m_screenVideoFrameData;
};

// The answer to a screen frame, always NoError; also the error reply to a
// refused SendScreenVideoFrameRequest.
class SendScreenVideoFrameResponse final
    : public ErrorOnlyResponse<SendScreenVideoFrameResponse, NetworkMessageType::SendScreenVideoFrameResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
