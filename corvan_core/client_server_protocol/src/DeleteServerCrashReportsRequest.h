/*
 * Both classes take their behaviour from templates that receive the class itself and its message
 * type, so neither adds a field or a method here.
 */
#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/IdOnlyRequest.h"

namespace client_server_protocol {

// Deletes every crash report; administrators only.
class DeleteServerCrashReportsRequest final
    : public IdOnlyRequest<DeleteServerCrashReportsRequest, NetworkMessageType::DeleteServerCrashReportsRequest>
{
public:
    using IdOnlyRequest::IdOnlyRequest;
};

// Carries a request id and an error, which is NoError when the deletion succeeded.
class DeleteServerCrashReportsResponse final
    : public ErrorOnlyResponse<DeleteServerCrashReportsResponse, NetworkMessageType::DeleteServerCrashReportsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
