#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/ErrorOnlyResponse.h"

#include "IssueType.h"

namespace client_server_protocol {

// Sets the type of an issue.
class SetIssueTypeRequest : public Request
{
public:
    SetIssueTypeRequest() : Request(NetworkMessageType::SetIssueTypeRequest) {}

    static SetIssueTypeRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 textMessageId() const { return m_textMessageId; }
    IssueType issueType() const { return m_issueType; }

private:
    // Clients build this request; the server only decodes it.
    SetIssueTypeRequest(qint32 requestId, qint64 textMessageId, IssueType issueType);

    qint64 m_textMessageId = -1;
    IssueType m_issueType = IssueType::Task;
};

// The outcome of the change; also the error reply to a refused SetIssueTypeRequest.
class SetIssueTypeResponse final
    : public ErrorOnlyResponse<SetIssueTypeResponse, NetworkMessageType::SetIssueTypeResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

} // namespace client_server_protocol
