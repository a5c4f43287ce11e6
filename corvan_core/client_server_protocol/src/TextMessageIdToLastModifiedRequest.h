#pragma once

#include "client_server_protocol/Request.h"

#include "EntityIdRange.h"

namespace client_server_protocol {

// The last-modified time of each message of a room in a range of ids.
class TextMessageIdToLastModifiedRequest : public Request
{
public:
    TextMessageIdToLastModifiedRequest() : Request(NetworkMessageType::TextMessageIdToLastModifiedRequest) {}

    static TextMessageIdToLastModifiedRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const EntityIdRange &textMessageIdRange() const { return m_textMessageIdRange; }

private:
    // Clients build this request; the server only decodes it.
    TextMessageIdToLastModifiedRequest(qint32 requestId, qint64 roomId, const EntityIdRange &textMessageIdRange);

    qint64 m_roomId = 0;
    EntityIdRange m_textMessageIdRange;
};

} // namespace client_server_protocol
