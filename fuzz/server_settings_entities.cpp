// links: runtime_data_entities persistent_data_entities
// Feeds arbitrary bytes to the readers of the server settings (option
// records, web-API tokens, stored server properties) and of the session
// records that clients send or the server stores, and checks that whatever
// they read writes back to bytes that read the same.
#include "ServerProperty.h"
#include "UserSessionDiagnosticSettings.h"
#include "UserSessionSnapshotProperties.h"
#include "FuzzSupport.h"

namespace {

template<typename Record>
void roundTrip(const QByteArray &input)
{
    const Record record = Record::fromByteArray(input);
    const QByteArray bytes = record.toByteArray();
    check(Record::fromByteArray(bytes).toByteArray() == bytes);
    (void)record.toString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    silenceQtMessages();
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    roundTrip<DirectoryServerOptions>(input);
    roundTrip<DirectoryFieldMapping>(input);
    roundTrip<ServerPushNotificationOptions>(input);
    roundTrip<ServerSslOptions>(input);
    roundTrip<SmtpServerOptions>(input);
    roundTrip<UserSelfRegistrationOptions>(input);
    roundTrip<SelfSignedSslCertificateOptions>(input);
    roundTrip<UserPushNotificationOptions>(input);
    roundTrip<UserSessionDiagnosticSettings>(input);

    const WebApiAccessTokens tokens = WebApiAccessTokens::fromByteArrayOrEmpty(input);
    const QByteArray tokenBytes = tokens.toByteArray();
    check(WebApiAccessTokens::fromByteArrayOrEmpty(tokenBytes).toByteArray() == tokenBytes);
    // Every digest finds a user holding that digest (two users may share one).
    for (const WebApiAccessToken &token : tokens.userIdToTokenMap()) {
        const qint64 userId = tokens.userIdByTokenHash(token.tokenHash());
        check(tokens.userIdToTokenMap().value(userId).tokenHash() == token.tokenHash());
    }

    const UserSessionSnapshotProperties snapshot = UserSessionSnapshotProperties::fromByteArray(input);
    const QByteArray snapshotBytes = snapshot.toByteArray();
    check(UserSessionSnapshotProperties::fromByteArray(snapshotBytes).toByteArray() == snapshotBytes);

    // First byte: the stored type; the rest: its blob. A stored row is
    // normalised once and is then a fixed point.
    if (!input.isEmpty()) {
        const ServerPropertyType type(static_cast<ServerPropertyType::Value>(input.at(0)));
        const ServerProperty property = ServerProperty::fromTypeAndData(type, input.mid(1));
        check(ServerProperty::fromTypeAndData(property.type(), property.data()) == property);
        (void)property.toString();
        (void)property.toBasicGlobalPermissions();
        (void)property.toBasicPublicRoomPermissions();
        (void)property.toWebApiAccessTokens().userIdByTokenHash(input);
    }
    return 0;
}
