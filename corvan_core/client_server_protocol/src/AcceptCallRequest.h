#pragma once

#include "client_server_protocol/CallIdRequest.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

namespace client_server_protocol {

// A session of the callee takes a ringing call.
class AcceptCallRequest final : public CallIdRequest<AcceptCallRequest, NetworkMessageType::AcceptCallRequest>
{
public:
    using CallIdRequest::CallIdRequest;
};

// Whether the call is taken; also the error reply to a refused
// AcceptCallRequest.
class AcceptCallResponse final : public ErrorOnlyResponse<AcceptCallResponse, NetworkMessageType::AcceptCallResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
