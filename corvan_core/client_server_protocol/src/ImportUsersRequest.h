#pragma once

#include "client_server_protocol/Request.h"
#include "client_server_protocol/Response.h"
#include "client_server_protocol/UserToImport.h"

namespace client_server_protocol {

// Creates many users at once. The records hold plain-text passwords:
// the debug text shows only their number.
class ImportUsersRequest : public Request
{
public:
    ImportUsersRequest() : Request(NetworkMessageType::ImportUsersRequest) {}
    ImportUsersRequest(qint32 requestId, const QList<UserToImport> &usersToImport);

    static ImportUsersRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QList<UserToImport> usersToImport() const { return m_usersToImport; }

private:
    QList<UserToImport> m_usersToImport;
};

// The outcome of an import.
class ImportUsersResponse : public Response
{
public:
    ImportUsersResponse() : Response(NetworkMessageType::ImportUsersResponse) {}
    ImportUsersResponse(qint32 requestId, const ResponseError &error)
        : Response(NetworkMessageType::ImportUsersResponse, requestId, error)
    {
    }

    static ImportUsersResponse fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;
};

} // namespace client_server_protocol
