/*
 * Converts a request that stores a user's picture to and from an argument list and prints it. The
 * picture and its properties travel as two separate byte arrays after request id and user id; the
 * properties have their own encoding inside theirs. Arguments that cannot be read give a
 * default-constructed request.
 */
#include "client_server_protocol/SetUserPictureRequest.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

SetUserPictureRequest::SetUserPictureRequest(qint32 requestId, qint64 userId, const QByteArray &userPictureData,
                                             const UserPictureProperties &userPictureProperties)
    : Request(NetworkMessageType::SetUserPictureRequest, requestId)
    , m_userId(userId)
    , m_userPictureData(userPictureData)
    , m_userPictureProperties(userPictureProperties)
{
}

SetUserPictureRequest SetUserPictureRequest::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto userId = in.read<qint64>();
    const auto userPictureData = in.read<QByteArray>();
    const auto userPictureProperties = in.read<QByteArray>();
    // This covers the four outer arguments only; the properties' bytes are decoded afterwards by
    // fromByteArray.
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return SetUserPictureRequest();
    }
    return SetUserPictureRequest(requestId, userId, userPictureData,
                                 UserPictureProperties::fromByteArray(userPictureProperties));
}

ArgList SetUserPictureRequest::toArgs() const
{
    // Picture data and encoded properties are both byte arrays, so a swap here would pass the
    // reads in fromArgs unnoticed.
    return messageArgs(requestId(), m_userId, m_userPictureData, m_userPictureProperties.toByteArray());
}

QString SetUserPictureRequest::toString() const
{
    ToStringBuilder builder(type().name());
    // The null flag is added by hand because this text starts from the bare type name instead of
    // debugTextBuilder.
    builder.addBool(QStringLiteral("m_isNull"), isNull());
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_userPictureData.size()"), QString::number(m_userPictureData.size()));
    builder.add(QStringLiteral("m_userPictureProperties.toString()"), m_userPictureProperties.toString());
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(SetUserPictureRequest);
CORVAN_MESSAGE_CLASS(SetUserPictureResponse);
