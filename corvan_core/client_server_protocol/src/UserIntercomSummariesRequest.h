#pragma once

#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Asks for the merged intercom summaries of the users who share a room with
// the sender.
class UserIntercomSummariesRequest final
    : public IdOnlyRequest<UserIntercomSummariesRequest, NetworkMessageType::UserIntercomSummariesRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

} // namespace client_server_protocol
