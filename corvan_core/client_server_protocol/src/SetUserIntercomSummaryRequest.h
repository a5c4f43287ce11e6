#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// The rooms the sending session listens to, talks to, watches and streams
// its camera to; always for the session's own user.
class SetUserIntercomSummaryRequest : public Request
{
public:
    SetUserIntercomSummaryRequest() : Request(NetworkMessageType::SetUserIntercomSummaryRequest) {}
    SetUserIntercomSummaryRequest(qint32 requestId, const FlatSet<qint64> &listenInRoomIds,
                                  const FlatSet<qint64> &talkToRoomIds, const FlatSet<qint64> &watchVideoInRoomIds,
                                  const FlatSet<qint64> &streamVideoToRoomIds);

    static SetUserIntercomSummaryRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const FlatSet<qint64> &listenInRoomIds() const { return m_listenInRoomIds; }
    const FlatSet<qint64> &talkToRoomIds() const { return m_talkToRoomIds; }
    const FlatSet<qint64> &watchVideoInRoomIds() const { return m_watchVideoInRoomIds; }
    const FlatSet<qint64> &streamVideoToRoomIds() const { return m_streamVideoToRoomIds; }

private:
    FlatSet<qint64> m_listenInRoomIds;
    FlatSet<qint64> m_talkToRoomIds;
    FlatSet<qint64> m_watchVideoInRoomIds;
    FlatSet<qint64> m_streamVideoToRoomIds;
};

// Also the error reply to a refused SetUserIntercomSummaryRequest.
class SetUserIntercomSummaryResponse final
    : public ErrorOnlyResponse<SetUserIntercomSummaryResponse, NetworkMessageType::SetUserIntercomSummaryResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
