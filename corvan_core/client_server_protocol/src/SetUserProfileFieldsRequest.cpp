/*
 * Turns the profile-change request and its response into argument lists and back, and into debug
 * text. Both fromArgs methods read the values in the order in which the matching toArgs writes
 * them, so the two must change together. The profile record travels as one byte array nested in
 * the list, with its own encoding. A list that cannot be read is logged and gives a
 * default-constructed message.
 */
#include "client_server_protocol/SetUserProfileFieldsRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

namespace {

// Empty bytes are the default record (no date of birth), which the record's
// own reader does not give for them.
UserProperties setUserProfileFieldsRequestProperties(const QByteArray &bytes)
{
    return bytes.isEmpty() ? UserProperties() : UserProperties::fromByteArray(bytes);
}

} // namespace

SetUserProfileFieldsRequest::SetUserProfileFieldsRequest(qint32 requestId, qint64 userId,
                                                         const UserProperties &userProfileFields)
    : Request(NetworkMessageType::SetUserProfileFieldsRequest, requestId)
    , m_userId(userId)
    , m_userProfileFields(userProfileFields)
{
}

SetUserProfileFieldsRequest SetUserProfileFieldsRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    const auto userProfileFields = in.read<QByteArray>();
    // One check covers all three reads. On an error even a request id that was read well is
    // dropped, and the user id is 0.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserProfileFieldsRequest();
    }
    // The record is decoded after the check, so bytes that do not decode cost only the profile
    // fields: the request id and user id are kept.
    return SetUserProfileFieldsRequest(requestId, userId, setUserProfileFieldsRequestProperties(userProfileFields));
}

ArgList SetUserProfileFieldsRequest::toArgs() const
{
    return messageArgs(requestId(), m_userId, m_userProfileFields.toByteArray());
}

QString SetUserProfileFieldsRequest::toString() const
{
    // The qualified call starts name lookup at NetworkMessage, so a builder of the same name
    // declared in Request would be passed over.
    ToStringBuilder builder = NetworkMessage::debugTextBuilder();
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_userProfileFields.toString()"), m_userProfileFields.toString());
    return builder.toString();
}

SetUserProfileFieldsResponse SetUserProfileFieldsResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto error = in.read<ResponseError>();
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserProfileFieldsResponse();
    }
    return SetUserProfileFieldsResponse(requestId, error);
}

ArgList SetUserProfileFieldsResponse::toArgs() const
{
    return messageArgs(requestId(), error());
}

QString SetUserProfileFieldsResponse::toString() const
{
    return debugTextBuilder().toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserProfileFieldsRequest);
CORVAN_MESSAGE_CLASS(SetUserProfileFieldsResponse);
