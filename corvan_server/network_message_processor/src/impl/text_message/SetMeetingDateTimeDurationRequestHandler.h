/*
 * Connects the meeting time request and response to the base handler, so an unknown message id is
 * answered there with an error.
 */
#pragma once

#include "SetTextMessagePropertyRequestHandler.h"

#include "client_server_protocol/SetMeetingDateTimeDurationRequest.h"

namespace network_message_processor_impl {

// Sets the start and length of a meeting.
class SetMeetingDateTimeDurationRequestHandler
    : public SetTextMessagePropertyRequestHandler<client_server_protocol::SetMeetingDateTimeDurationRequest,
                                                  client_server_protocol::SetMeetingDateTimeDurationResponse>
{
public:
    using SetTextMessagePropertyRequestHandler::SetTextMessagePropertyRequestHandler;

protected:
    // Has no way to report a refusal: a message that grows too large is turned down by the base
    // after this returns.
    void change(TextMessage &textMessage) const override;
};

} // namespace network_message_processor_impl
