#pragma once

#include "client_server_protocol/Response.h"

namespace client_server_protocol {

// The process's working set in bytes before and after the cache was
// cleared (0 where the system does not tell). No error on the wire.
class ClearStorageCacheResponse : public Response
{
public:
    ClearStorageCacheResponse() : Response(NetworkMessageType::ClearStorageCacheResponse) {}
    ClearStorageCacheResponse(qint32 requestId, qint64 ramUseInBytesBefore, qint64 ramUseInBytesAfter);

    static ClearStorageCacheResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 ramUseInBytesBefore() const { return m_ramUseInBytesBefore; }
    qint64 ramUseInBytesAfter() const { return m_ramUseInBytesAfter; }

private:
    qint64 m_ramUseInBytesBefore = 0;
    qint64 m_ramUseInBytesAfter = 0;
};

} // namespace client_server_protocol
