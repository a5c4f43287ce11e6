#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include <QList>

namespace client_server_protocol {

// Marks messages as read by the requester: all at the time the server
// handles the request when readTimestamps is empty, else each at its own
// time, in the order of the ids (duplicates kept as sent).
class SetTextMessagesReadTimestampsRequest : public Request
{
public:
    SetTextMessagesReadTimestampsRequest() : Request(NetworkMessageType::SetTextMessagesReadTimestampsRequest) {}
    SetTextMessagesReadTimestampsRequest(qint32 requestId, const QList<qint64> &textMessageIds,
                                         const QList<qint64> &readTimestamps);

    static SetTextMessagesReadTimestampsRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QList<qint64> &textMessageIds() const { return m_textMessageIds; }
    const QList<qint64> &readTimestamps() const { return m_readTimestamps; }

private:
    QList<qint64> m_textMessageIds;
    QList<qint64> m_readTimestamps;
};

// The outcome of marking; also the error reply to a refused
// SetTextMessagesReadTimestampsRequest.
class SetTextMessagesReadTimestampsResponse final
    : public ErrorOnlyResponse<SetTextMessagesReadTimestampsResponse,
                               NetworkMessageType::SetTextMessagesReadTimestampsResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
