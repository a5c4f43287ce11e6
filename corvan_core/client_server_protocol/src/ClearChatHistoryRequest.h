#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "TimeRange.h"

namespace client_server_protocol {

// Deletes the part of a room's history whose top-level messages were
// created in a time range, given by an age (everything older) or by the
// range itself.
class ClearChatHistoryRequest : public Request
{
public:
    ClearChatHistoryRequest() : Request(NetworkMessageType::ClearChatHistoryRequest) {}

    // An age of -1 takes the range from the wire; any other age drops it.
    static ClearChatHistoryRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    qint64 topLevelTextMessageAgeMillis() const { return m_topLevelTextMessageAgeMillis; }
    const TimeRange &topLevelTextMessageCreatedTimeRange() const { return m_topLevelTextMessageCreatedTimeRange; }

    // The creation times to clear: the range, or from 0 to the age before
    // now; a null range (logged) when the request holds neither or both.
    TimeRange toLocalTimeTopLevelTextMessageCreatedTimeRange() const;

private:
    // Clients build this request; the server only decodes it.
    ClearChatHistoryRequest(qint32 requestId, qint64 roomId, qint64 topLevelTextMessageAgeMillis,
                            const TimeRange &topLevelTextMessageCreatedTimeRange);

    qint64 m_roomId = 0;
    qint64 m_topLevelTextMessageAgeMillis = -1;
    TimeRange m_topLevelTextMessageCreatedTimeRange;
};

// The outcome of clearing. A refused ClearChatHistoryRequest has no error
// reply of its own.
class ClearChatHistoryResponse final
    : public ErrorOnlyResponse<ClearChatHistoryResponse, NetworkMessageType::ClearChatHistoryResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
