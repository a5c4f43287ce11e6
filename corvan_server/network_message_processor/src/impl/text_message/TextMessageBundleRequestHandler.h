#pragma once

#include "RequestHandlerOf.h"

#include "client_server_protocol/TextMessageBundleRequest.h"

namespace network_message_processor_impl {

class TextMessageCollector;

// The messages of several rooms from a smallest id upwards, with their
// attachments, in ascending room order until the response is full.
class TextMessageBundleRequestHandler : public RequestHandlerOf<client_server_protocol::TextMessageBundleRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

protected:
    client_server_protocol::Response *handle() override;

private:
    // False once the response is full.
    bool textMessagesWithTheirAttachments(qint64 roomId, qint64 minTextMessageId, TextMessageCollector *collector);
};

} // namespace network_message_processor_impl
