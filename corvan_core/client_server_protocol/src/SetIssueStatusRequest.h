#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

#include "IssueStatus.h"

namespace client_server_protocol {

// Sets the status of an issue.
class SetIssueStatusRequest : public Request
{
public:
    SetIssueStatusRequest() : Request(NetworkMessageType::SetIssueStatusRequest) {}

    static SetIssueStatusRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }
    IssueStatus issueStatus() const { return m_issueStatus; }

private:
    // Clients build this request; the server only decodes it.
    SetIssueStatusRequest(qint32 requestId, qint64 textMessageId, IssueStatus issueStatus);

    qint64 m_textMessageId = -1;
    IssueStatus m_issueStatus = IssueStatus::Backlog;
};

// The outcome of the change; also the error reply to a refused SetIssueStatusRequest.
class SetIssueStatusResponse final
    : public ErrorOnlyResponse<SetIssueStatusResponse, NetworkMessageType::SetIssueStatusResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
