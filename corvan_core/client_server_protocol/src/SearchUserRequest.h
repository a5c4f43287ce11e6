/*
 * Pairs a request id with the phrase to search for.
 */
#pragma once

#include "client_server_protocol/Request.h"

namespace client_server_protocol {

// Searches users by a phrase.
class SearchUserRequest : public Request
{
public:
    SearchUserRequest() : Request(NetworkMessageType::SearchUserRequest) {}
    SearchUserRequest(qint32 requestId, const QString &searchPhrase);

    // Arguments that can't be read are logged and give a default request, whose phrase is empty,
    // so the caller has to tell the two apart.
    static SearchUserRequest fromArgs(const ArgList &args);
    ArgList toArgs() const override;
    QString toString() const override;

    QString searchPhrase() const { return m_searchPhrase; }

private:
    QString m_searchPhrase;
};

} // namespace client_server_protocol
