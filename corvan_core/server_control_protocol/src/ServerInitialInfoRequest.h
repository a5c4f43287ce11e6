#pragma once

#include "server_control_protocol/Request.h"

namespace corvan_server_control_protocol {

// The control server asks for the server's process and listener details.
class ServerInitialInfoRequest : public Request
{
public:
    ServerInitialInfoRequest(); // null
    explicit ServerInitialInfoRequest(qint32 requestId);
    ~ServerInitialInfoRequest() override;

    static ServerInitialInfoRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace corvan_server_control_protocol
