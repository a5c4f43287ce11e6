#include "TcpPingRequestHandler.h"

#include "client_server_protocol/TcpPingResponse.h"

#include <QDateTime>

namespace network_message_processor_impl {

using namespace client_server_protocol;

Response *TcpPingRequestHandler::handle()
{
    // Next: the round trip joins the samples of the connection's session.
    return new TcpPingResponse(m_request.requestId(), m_request.clientTimestampUtcInMillis(),
                               QDateTime::currentMSecsSinceEpoch());
}

} // namespace network_message_processor_impl
