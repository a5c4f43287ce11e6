#pragma once

#include "RequestHandlerOf.h"
#include "client_server_protocol/SendTestEmailRequest.h"

class SmtpClientError;

namespace network_message_processor_impl {

// Sends a fixed test mail through the stored SMTP options to an address
// the administrator chose, and answers with what went wrong, if anything,
// once the mail client reports the mail. The mail client keeps retrying a
// server it cannot reach; after 15 seconds without an outcome the answer
// is that the connection failed.
class SendTestEmailRequestHandler : public RequestHandlerOf<client_server_protocol::SendTestEmailRequest>
{
public:
    static constexpr qint64 TimeoutMillis = 15000;

    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;

private:
    void answer(const QString &errorText);

    bool m_isAnswered = false;
};

} // namespace network_message_processor_impl
