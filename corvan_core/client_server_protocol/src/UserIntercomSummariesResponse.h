#pragma once

#include "client_server_protocol/Response.h"

#include "UserIntercomSummary.h"

#include <QList>

namespace client_server_protocol {

// The merged intercom summaries, each as five arguments (user id and four
// room-id lists), without a count. Its error never travels.
class UserIntercomSummariesResponse : public Response
{
public:
    UserIntercomSummariesResponse() : Response(NetworkMessageType::UserIntercomSummariesResponse) {}
    UserIntercomSummariesResponse(qint32 requestId, const QList<UserIntercomSummary> &userIntercomSummaries);

    // Refuses a list that does not end on a whole summary.
    static UserIntercomSummariesResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    const QList<UserIntercomSummary> &userIntercomSummaries() const { return m_userIntercomSummaries; }

private:
    QList<UserIntercomSummary> m_userIntercomSummaries;
};

} // namespace client_server_protocol
