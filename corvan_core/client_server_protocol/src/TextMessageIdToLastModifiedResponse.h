#pragma once

#include "client_server_protocol/Response.h"

#include "EntityIdRange.h"
#include "EntityIdToLastModifiedMap.h"

namespace client_server_protocol {

// Each message of a room in the requested id range with its last-modified
// time. Its error never travels.
class TextMessageIdToLastModifiedResponse : public Response
{
public:
    TextMessageIdToLastModifiedResponse() : Response(NetworkMessageType::TextMessageIdToLastModifiedResponse) {}
    TextMessageIdToLastModifiedResponse(qint32 requestId, qint64 roomId,
                                        const EntityIdRange &requestedTextMessageIdRange,
                                        const EntityIdToLastModifiedMap &textMessageIdToLastModifiedMap);

    static TextMessageIdToLastModifiedResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 roomId() const { return m_roomId; }
    const EntityIdRange &requestedTextMessageIdRange() const { return m_requestedTextMessageIdRange; }
    const EntityIdToLastModifiedMap &textMessageIdToLastModifiedMap() const
    {
        return m_textMessageIdToLastModifiedMap;
    }

private:
    qint64 m_roomId = 0;
    EntityIdRange m_requestedTextMessageIdRange;
    EntityIdToLastModifiedMap m_textMessageIdToLastModifiedMap;
};

} // namespace client_server_protocol
