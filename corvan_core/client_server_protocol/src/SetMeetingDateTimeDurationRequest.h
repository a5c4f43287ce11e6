#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "DateTimeDuration.h"

namespace client_server_protocol {

// Sets the start and duration of a meeting; there is no way to clear them.
class SetMeetingDateTimeDurationRequest : public Request
{
public:
    SetMeetingDateTimeDurationRequest() : Request(NetworkMessageType::SetMeetingDateTimeDurationRequest) {}

    static SetMeetingDateTimeDurationRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }
    const DateTimeDuration &meetingDateTimeDuration() const { return m_meetingDateTimeDuration; }

private:
    // Clients build this request; the server only decodes it.
    SetMeetingDateTimeDurationRequest(qint32 requestId, qint64 textMessageId,
                                      const DateTimeDuration &meetingDateTimeDuration);

    qint64 m_textMessageId = -1;
    DateTimeDuration m_meetingDateTimeDuration;
};

// The outcome of the change; also the error reply to a refused
// SetMeetingDateTimeDurationRequest.
class SetMeetingDateTimeDurationResponse final
    : public ErrorOnlyResponse<SetMeetingDateTimeDurationResponse,
                               NetworkMessageType::SetMeetingDateTimeDurationResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
