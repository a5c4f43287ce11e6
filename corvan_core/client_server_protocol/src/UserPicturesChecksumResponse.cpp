/*
 * Carries two picture checksums as raw byte arrays behind the request id. toArgs writes all three
 * values, while fromArgs also accepts a list that ends after the first checksum. The bytes are
 * passed through without a check of their length or content.
 */
#include "client_server_protocol/UserPicturesChecksumResponse.h"

#include "MessageCodec.h"

namespace client_server_protocol {

using namespace client_server_protocol_impl;

UserPicturesChecksumResponse::UserPicturesChecksumResponse(qint32 requestId,
                                                           const QByteArray &byMutualRoomsUserPicturesChecksum,
                                                           const QByteArray &allUserPicturesChecksum)
    : Response(NetworkMessageType::UserPicturesChecksumResponse, requestId, ResponseError())
    , m_byMutualRoomsUserPicturesChecksum(byMutualRoomsUserPicturesChecksum)
    , m_allUserPicturesChecksum(allUserPicturesChecksum)
{
}

UserPicturesChecksumResponse UserPicturesChecksumResponse::fromArgs(const ArgList &args)
{
    MessageArgReader in(args);
    const auto requestId = in.read<qint32>();
    const auto byMutualRoomsUserPicturesChecksum = in.read<QByteArray>();
    // Arguments are read by position, so the optional one has to stay last. Its absence alone does
    // not count as wrong arguments, but a missing first checksum does.
    const auto allUserPicturesChecksum = in.readOptional<QByteArray>(QByteArray());
    if (in.hasError()) {
        qCritical() << "Wrong args:" << args.toString();
        return UserPicturesChecksumResponse();
    }
    return UserPicturesChecksumResponse(requestId, byMutualRoomsUserPicturesChecksum, allUserPicturesChecksum);
}

ArgList UserPicturesChecksumResponse::toArgs() const
{
    // The second checksum is written even when it is empty, so a response parsed from two
    // arguments is written back with three.
    return messageArgs(requestId(), m_byMutualRoomsUserPicturesChecksum, m_allUserPicturesChecksum);
}

QString UserPicturesChecksumResponse::toString() const
{
    ToStringBuilder builder = debugTextBuilder();
    // The checksums are binary, so they are shown as hex digits.
    builder.addHex(QStringLiteral("m_byMutualRoomsUserPicturesChecksum"), m_byMutualRoomsUserPicturesChecksum);
    builder.addHex(QStringLiteral("m_allUserPicturesChecksum"), m_allUserPicturesChecksum);
    return builder.toString();
}

} // namespace client_server_protocol

CORVAN_MESSAGE_CLASS(UserPicturesChecksumResponse);
