#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Asks the server to drop the storage cache's copies of the tables and to
// report the memory used before and after; administrators only.
class ClearStorageCacheRequest : public Request
{
public:
    ClearStorageCacheRequest() : Request(NetworkMessageType::ClearStorageCacheRequest) {}
    explicit ClearStorageCacheRequest(qint32 requestId) : Request(NetworkMessageType::ClearStorageCacheRequest, requestId) {}

    // Never refuses: a missing or mistyped request id reads as 0.
    static ClearStorageCacheRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
