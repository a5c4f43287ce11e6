/*
 * Clears the storage cache between two readings of the process's working set and answers both.
 */
#include "ClearStorageCacheRequestHandler.h"

#include "CorvanServer.h"
#include "Engine.h"
#include "RamInfo.h"
#include "client_server_protocol/ClearStorageCacheResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response *ClearStorageCacheRequestHandler::handle()
{
    // The reading covers the whole process, so the second need not be lower.
    const qint64 before = RamInfo::fetch().processWorkingSetBytes();
    server()->engine()->clearStorageCache();
    const qint64 after = RamInfo::fetch().processWorkingSetBytes();
    return new ClearStorageCacheResponse(m_request.requestId(), before, after);
}

} // namespace network_message_processor_impl
