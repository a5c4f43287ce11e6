#pragma once

#include "SetTextMessagePropertyRequestHandler.h"

#include "client_server_protocol/SetTextMessageTypeRequest.h"

namespace network_message_processor_impl {

// Turns a message into a regular message, an issue or a meeting. A new
// issue is the requester's, and a new meeting starts now for 30 minutes;
// going back to a regular message keeps both.
class SetTextMessageTypeRequestHandler
    : public SetTextMessagePropertyRequestHandler<client_server_protocol::SetTextMessageTypeRequest,
                                                  client_server_protocol::SetTextMessageTypeResponse>
{
public:
    static constexpr qint64 NewMeetingDurationMillis = 30 * 60 * 1000;

    using SetTextMessagePropertyRequestHandler::SetTextMessagePropertyRequestHandler;

protected:
    void change(TextMessage &textMessage) const override;
};

} // namespace network_message_processor_impl
