/*
 * Turns a picture answer into a positional argument list and back: toArgs writes request id,
 * status, user id and picture bytes, and fromArgs reads them in the same order. The picture
 * crosses as one byte array made by UserPictureSerializer, so parsing can fail at the arguments or
 * inside those bytes. Both failures end in a logged, default-constructed response.
 */
#include "client_server_protocol/UserPictureResponse.h"

#include "MessageCodec.h"
#include "UserPictureSerializer.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserPictureResponse::UserPictureResponse(qint32 requestId, Status status, qint64 userId,
                                         const UserPicture &userPicture)
    : Response(NetworkMessageType::UserPictureResponse, requestId, ResponseError())
    , m_status(status)
    , m_userId(userId)
    , m_userPicture(userPicture)
{
}

UserPictureResponse UserPictureResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto status = in.read<qint8>();
    const auto userId = in.read<qint64>();
    const auto pictureBytes = in.read<QByteArray>();
    UserPicture userPicture;
    // The reader is asked once, after the last read, and || keeps the picture bytes from being
    // decoded when a read has failed.
    if (in.hasError() || !UserPictureSerializer::fromByteArray(pictureBytes, &userPicture)) {
        qCritical() << "Wrong args:" << args.toString();
        return UserPictureResponse();
    }
    return UserPictureResponse(requestId, castToStatus(status), userId, userPicture);
}

ArgList UserPictureResponse::toArgs() const
{
    // The picture is serialized whatever the status, so the list has four arguments even for
    // StatusNotFound.
    return messageArgs(requestId(), qint8(m_status), m_userId, UserPictureSerializer::toByteArray(m_userPicture));
}

QString UserPictureResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    builder.add(QStringLiteral("displayName(m_status)"), displayName(m_status));
    builder.add(QStringLiteral("m_userId"), QString::number(m_userId));
    builder.add(QStringLiteral("m_userPicture.toString()"), m_userPicture.toString());
    return builder.toString();
}

UserPictureResponse::Status UserPictureResponse::castToStatus(qint8 value)
{
    switch (value) {
    case StatusNotFound:
    case StatusNotModified:
    case CreatedOrUpdated:
        return static_cast<Status>(value);
    }
    qCritical() << "Unexpected statusValue:" << int(value);
    // A received 3, for example, ends here; fromArgs does not reject it and still builds a
    // response with the received user id and picture.
    return StatusNotModified;
}

QString UserPictureResponse::displayName(Status status)
{
    switch (status) {
    case StatusNotFound:
        return QStringLiteral("StatusNotFound");
    case StatusNotModified:
        return QStringLiteral("StatusNotModified");
    case CreatedOrUpdated:
        return QStringLiteral("CreatedOrUpdated");
    }
    qCritical() << "Unexpected status:" << int(status);
    // Reached only by a value outside the enum, whose text is then its plain number.
    return QString::number(int(status));
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserPictureResponse);
