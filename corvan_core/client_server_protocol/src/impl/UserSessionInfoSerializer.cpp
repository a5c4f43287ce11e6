/*
 * Converts session descriptions to record bytes and back, alone or as a list. A record has four
 * items in fixed order: the session id's hash, the creation time, the IPv4 address and the client
 * type. The list methods give the single-record ones to BlobList as the step for one item. A null
 * description and empty bytes stand for each other.
 */
#include "UserSessionInfoSerializer.h"

#include "ArgList.h"
#include "ArgReader.h"
#include "BlobList.h"

#include <QDebug>

namespace client_server_protocol_impl {

QByteArray UserSessionInfoSerializer::toByteArray(const UserSessionInfo &userSessionInfo)
{
    if (userSessionInfo.isNull())
        return QByteArray();
    ArgList args;
    args.appendByteArray(userSessionInfo.userSessionIdHash());
    args.appendInt64(userSessionInfo.userSessionCreatedUtcInMillis());
    // An IPv4 address uses all 32 bits, so the item is unsigned; Int32 would turn the upper half
    // of the range negative.
    args.appendUInt32(userSessionInfo.clientIpV4Address());
    args.appendInt8(userSessionInfo.clientType().value());
    return args.bytes();
}

QByteArray UserSessionInfoSerializer::toByteArray(const UserSessionInfoList &userSessionInfos)
{
    return BlobList::write(userSessionInfos, [](const UserSessionInfo &info) { return toByteArray(info); });
}

bool UserSessionInfoSerializer::fromByteArray(const QByteArray &bytes, UserSessionInfo *userSessionInfo)
{
    if (bytes.isEmpty()) {
        *userSessionInfo = UserSessionInfo();
        return true;
    }
    ArgReader reader(bytes);
    const QByteArray userSessionIdHash = reader.readByteArray();
    const qint64 userSessionCreatedUtcInMillis = reader.readInt64();
    const quint32 clientIpV4Address = reader.readUInt32();
    const qint8 clientType = reader.readInt8();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *userSessionInfo = UserSessionInfo(userSessionIdHash, userSessionCreatedUtcInMillis, clientIpV4Address,
                                       ClientType::fromInt(clientType));
    return true;
}

bool UserSessionInfoSerializer::fromByteArray(const QByteArray &bytes, UserSessionInfoList *userSessionInfos)
{
    UserSessionInfoList read;
    QString errorText;
    // Reading into a local list means that a bad blob midway also discards the ones read before
    // it.
    if (!BlobList::read<UserSessionInfo>(bytes, &fromByteArray, &read, &errorText)) {
        if (!errorText.isEmpty())
            qCritical() << errorText;
        return false;
    }
    *userSessionInfos = read;
    return true;
}

} // namespace client_server_protocol_impl
