#include "AttachmentChunkRequestHandler.h"

#include "AttachmentFileStorage.h"

#include "client_server_protocol/AttachmentChunkResponse.h"

namespace network_message_processor_impl {

using namespace client_server_protocol;

// The storage bounds the length to what fits a frame, whatever was asked.
Response *AttachmentChunkRequestHandler::handle()
{
    return new AttachmentChunkResponse(AttachmentFileStorage::instance(server())->readAttachmentChunk(m_request));
}

} // namespace network_message_processor_impl
