/*
 * Carries a search phrase, behind the request id, to and from an argument list. The phrase is
 * passed on unchanged: it is neither trimmed nor checked here.
 */
#include "client_server_protocol/SearchUserRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SearchUserRequest::SearchUserRequest(qint32 requestId, const QString &searchPhrase)
    : Request(NetworkMessageType::SearchUserRequest, requestId)
    , m_searchPhrase(searchPhrase)
{
}

SearchUserRequest SearchUserRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto searchPhrase = in.read<QString>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SearchUserRequest();
    }
    return SearchUserRequest(requestId, searchPhrase);
}

ArgList SearchUserRequest::toArgs() const
{
    return messageArgs(requestId(), m_searchPhrase);
}

QString SearchUserRequest::toString() const
{
    // The qualified call picks the builder of NetworkMessage even if Request declares one of its
    // own, so dropping the qualifier could change the printed text.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_searchPhrase"), m_searchPhrase);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SearchUserRequest);
