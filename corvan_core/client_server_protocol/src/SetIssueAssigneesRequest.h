#pragma once

#include "client_server_protocol/ErrorOnlyResponse.h"
#include "client_server_protocol/Request.h"

#include "FlatSet.h"

namespace client_server_protocol {

// Replaces the assignees of an issue.
class SetIssueAssigneesRequest : public Request
{
public:
    SetIssueAssigneesRequest() : Request(NetworkMessageType::SetIssueAssigneesRequest) {}

    static SetIssueAssigneesRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }
    const FlatSet<qint64> &issueAssigneesUserIds() const { return m_issueAssigneesUserIds; }

private:
    // Clients build this request; the server only decodes it.
    SetIssueAssigneesRequest(qint32 requestId, qint64 textMessageId, const FlatSet<qint64> &issueAssigneesUserIds);

    qint64 m_textMessageId = 0;
    FlatSet<qint64> m_issueAssigneesUserIds;
};

// The outcome of the change; also the error reply to a refused
// SetIssueAssigneesRequest.
class SetIssueAssigneesResponse final
    : public ErrorOnlyResponse<SetIssueAssigneesResponse, NetworkMessageType::SetIssueAssigneesResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
