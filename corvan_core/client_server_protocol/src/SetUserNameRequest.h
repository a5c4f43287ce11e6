/*
 * Declares the request that renames an account, built either directly from values or by fromArgs
 * from received arguments. There are no setters, so the fields stay as constructed unless the
 * whole object is assigned.
 */
#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Renames an account.
class SetUserNameRequest : public Request
{
public:
    SetUserNameRequest() : Request(NetworkMessageType::SetUserNameRequest) {}
    SetUserNameRequest(qint32 requestId, qint64 userId, const QString &userName);

    static SetUserNameRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    qint64 userId() const { return m_userId; }
    QString userName() const { return m_userName; }

private:
    qint64 m_userId = 0;
    QString m_userName;
};

} // namespace client_server_protocol
