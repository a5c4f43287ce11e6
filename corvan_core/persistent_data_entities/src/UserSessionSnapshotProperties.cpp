/*
 * Stores the client data of a session as a map from small numeric keys to values, and rebuilds it
 * from such a map. Reading starts from a default object and overwrites each member with the stored
 * value or a fallback, so a map lacking some keys still gives a usable result. The push
 * notification options travel as a nested blob in their own format.
 */
#include "UserSessionSnapshotProperties.h"

#include "ArgMap.h"

namespace {

// These numbers are written into the stored bytes. Renumbering or reusing one would make existing
// data read into the wrong member; a new property needs a new number.
enum UserSessionSnapshotPropertiesKey : qint16 {
    ClientTypeKey = 1,
    ClientDeviceTokenKey = 2,
    VoIpDeviceTokenKey = 3,
    PushNotificationEncryptionKeyKey = 4,
    IsClientSignedByProductionCertificateKey = 5,
    UserPushNotificationOptionsKey = 6,
};

} // namespace

UserSessionSnapshotProperties::UserSessionSnapshotProperties(
    ClientType clientType, const QString &clientDeviceToken, const QString &voIpDeviceToken,
    const QByteArray &pushNotificationEncryptionKey, bool isClientSignedByProductionCertificate,
    const UserPushNotificationOptions &userPushNotificationOptions)
    : m_clientType(clientType)
    , m_clientDeviceToken(clientDeviceToken)
    , m_voIpDeviceToken(voIpDeviceToken)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_userPushNotificationOptions(userPushNotificationOptions)
{
}

UserSessionSnapshotProperties UserSessionSnapshotProperties::fromByteArray(const QByteArray &bytes)
{
    UserSessionSnapshotProperties result;
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return result;
    // The fallback -1 stands for a missing key and goes through the same conversion as a stored
    // number, which turns it into Unknown.
    result.m_clientType = ClientType::fromInt(map.getInt8(ClientTypeKey, -1));
    result.m_clientDeviceToken = map.getString(ClientDeviceTokenKey, QString());
    result.m_voIpDeviceToken = map.getString(VoIpDeviceTokenKey, QString());
    result.m_pushNotificationEncryptionKey = map.getByteArray(PushNotificationEncryptionKeyKey, QByteArray());
    result.m_isClientSignedByProductionCertificate = map.getBool(IsClientSignedByProductionCertificateKey, false);
    // With the key missing, the empty array yields the default options, so push notifications come
    // out enabled, not disabled.
    result.m_userPushNotificationOptions =
        UserPushNotificationOptions::fromByteArray(map.getByteArray(UserPushNotificationOptionsKey, QByteArray()));
    return result;
}

QByteArray UserSessionSnapshotProperties::toByteArray() const
{
    ArgMap map;
    map.setInt8(ClientTypeKey, m_clientType.value());
    map.setString(ClientDeviceTokenKey, m_clientDeviceToken);
    map.setString(VoIpDeviceTokenKey, m_voIpDeviceToken);
    map.setByteArray(PushNotificationEncryptionKeyKey, m_pushNotificationEncryptionKey);
    map.setBool(IsClientSignedByProductionCertificateKey, m_isClientSignedByProductionCertificate);
    map.setByteArray(UserPushNotificationOptionsKey, m_userPushNotificationOptions.toByteArray());
    return map.toByteArray();
}
