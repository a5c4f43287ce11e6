#pragma once

#include "server_control_protocol/NetworkMessage.h"

namespace corvan_server_control_protocol {

// The control server reports an error on its side; no answer is expected.
class ServerErrorEvent : public NetworkMessage
{
public:
    ServerErrorEvent(); // null
    explicit ServerErrorEvent(const QString &explanation);
    ~ServerErrorEvent() override;

    static ServerErrorEvent fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QString explanation() const { return m_explanation; }

private:
    QString m_explanation;
};

} // namespace corvan_server_control_protocol
