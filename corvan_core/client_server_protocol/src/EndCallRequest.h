#pragma once

#include "client_server_protocol/CallIdRequest.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

namespace client_server_protocol {

// Either party ends, cancels or declines a call.
class EndCallRequest final : public CallIdRequest<EndCallRequest, NetworkMessageType::EndCallRequest>
{
public:
    using CallIdRequest::CallIdRequest;
};

// The outcome of ending a call; also the error reply to a refused
// EndCallRequest.
class EndCallResponse final : public ErrorOnlyResponse<EndCallResponse, NetworkMessageType::EndCallResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
