/*
 * Decides whether a client message carries a field that is too long, using a table of limits by
 * message type and argument position. refusal() walks the argument sizes, asks limit() for each
 * bound and turns the first excess into a text; limit() looks for a row in the table and falls
 * back to a default for the kind of field. The table is constant and nothing else is kept, so
 * calls do not affect each other.
 */
#include "RequestFieldBounds.h"

#include "ArgItemSizes.h"
#include "ArgList.h"


namespace {

using namespace client_server_protocol;
using Type = NetworkMessageType;

// Names, addresses and short identifiers.
constexpr qint64 NameBytes = 256;
constexpr qint64 EmailAddressBytes = 320;
constexpr qint64 IdBytes = 256;
// The same value as DefaultBlobBytes: for a blob field, such a row gives the refusal a readable
// name without changing the bound.
constexpr qint64 RecordBytes = 65536;
// What one frame can carry with its headers: the largest chunk an
// attachment read answers, and so the largest media frame or picture.
constexpr qint64 FrameContentBytes = 8323072;
// 4 MiB, about half of what one frame can carry, so a picture meets this bound before the frame
// limit.
constexpr qint64 PictureBytes = 4194304;
constexpr qint64 ThumbnailBytes = 1048576;
// A certificate chain with its key.
constexpr qint64 CertificateBytes = 1048576;
// Limits are compared with the item count as it is measured: bytes for texts and blobs, items for
// lists of numbers. The rows that multiply this by 8 therefore allow a count of 80000.
constexpr qint64 IdListItems = 10000;
// Text message texts have their own rules, checked with the message; here
// they only share the inflate cap of every payload.
constexpr qint64 TextMessageTextBytes = 64 * 1024 * 1024;

// Each row gives the message type, the argument position counted from 0, the name used in the
// refusal and the largest count allowed. Positions have to follow the argument order of the
// message: if a field is inserted before others, their rows must move along, or a limit lands on
// the wrong field. If two rows share type and position, the first one counts. The names are read
// as Latin-1.
const RequestFieldBounds::Row RequestFieldBoundsRows[] = {
    {Type::HandshakeRequest, 2, "host", NameBytes},
    {Type::HandshakeRequest, 4, "message types", 1000},
    {Type::LoginRequest, 1, "user name", NameBytes},
    {Type::LoginRequest, 2, "password", 1024},
    {Type::LoginRequest, 4, "device token", 1024},
    {Type::SetUserSessionDiagnosticSettingsRequest, 1, "settings", RecordBytes},
    {Type::PresenceStatusesRequest, 1, "user ids", IdListItems},
    {Type::AppendAttachmentChunkRequest, 3, "chunk", FrameContentBytes},
    {Type::CameraSnapshotBroadcast, 1, "snapshot", ThumbnailBytes},
    {Type::InitConnectionRequest, 1, "session id", IdBytes},
    {Type::CreateUserRequest, 1, "user name", NameBytes},
    {Type::CreateUserRequest, 2, "password", 1024},
    {Type::CreateUserRequest, 3, "profile fields", RecordBytes},
    {Type::SetUserNameRequest, 2, "user name", NameBytes},
    {Type::SetUserPasswordRequest, 2, "current password", 1024},
    {Type::SetUserPasswordRequest, 3, "new password", 1024},
    {Type::CreatePublicRoomRequest, 1, "room name", NameBytes},
    {Type::RenamePublicRoomRequest, 2, "room name", NameBytes},
    {Type::ClonePublicRoomRequest, 2, "room name", NameBytes},
    {Type::CreateTextMessageRequest, 5, "text", TextMessageTextBytes},
    {Type::CreateTextMessageRequest, 6, "properties", RecordBytes},
    {Type::UpdateTextMessageRequest, 4, "text", TextMessageTextBytes},
    {Type::UpdateTextMessageRequest, 5, "properties", RecordBytes},
    {Type::SetTextMessageUserReactionRequest, 2, "reaction", 64},
    {Type::SetTextMessagesReadTimestampsRequest, 1, "text message ids", IdListItems},
    {Type::SetTextMessagesReadTimestampsRequest, 2, "read times", IdListItems},
    {Type::TextMessagesRequest, 1, "text message ids", IdListItems * 8},
    {Type::TextMessageBundleRequest, 1, "text message ids", IdListItems},
    {Type::SetIssueAssigneesRequest, 2, "assignees", 1000},
    {Type::SetMeetingDateTimeDurationRequest, 2, "meeting time", RecordBytes},
    {Type::CreateAttachmentRequest, 3, "file name", 1024},
    {Type::RenameAttachmentRequest, 2, "file name", 1024},
    {Type::SetAttachmentFileChecksumRequest, 2, "checksum", IdBytes},
    {Type::SetAttachmentThumbnailRequest, 2, "thumbnail", ThumbnailBytes},
    {Type::AttachmentsRequest, 1, "attachment ids", IdListItems * 8},
    {Type::SetUserPictureRequest, 2, "picture", PictureBytes},
    {Type::SetUserPictureRequest, 3, "picture properties", 1024},
    {Type::SetUserProfileFieldsRequest, 2, "profile fields", RecordBytes},
    {Type::UserThumbnailsRequest, 1, "user ids", IdListItems},
    {Type::UsersByUserIdsRequest, 1, "user ids", IdListItems},
    {Type::RoomsByRoomIdsRequest, 1, "room ids", IdListItems},
    {Type::AddUserToPublicRoomsRequest, 2, "room ids", IdListItems},
    {Type::SearchUserRequest, 1, "search text", NameBytes},
    {Type::IsUserNameAvailableRequest, 1, "user name", NameBytes},
    {Type::SendEmailAddressVerificationCodeRequest, 1, "user name", NameBytes},
    {Type::SendEmailAddressVerificationCodeRequest, 2, "e-mail address", EmailAddressBytes},
    {Type::CheckEmailAddressVerificationCodeRequest, 1, "user name", NameBytes},
    {Type::CheckEmailAddressVerificationCodeRequest, 2, "e-mail address", EmailAddressBytes},
    {Type::CheckEmailAddressVerificationCodeRequest, 3, "verification code", 64},
    {Type::UserSelfRegistrationRequest, 1, "user name", NameBytes},
    {Type::UserSelfRegistrationRequest, 2, "password", 1024},
    {Type::UserSelfRegistrationRequest, 3, "e-mail address", EmailAddressBytes},
    {Type::UserSelfRegistrationRequest, 4, "verification code", 64},
    {Type::SendTestEmailRequest, 1, "e-mail address", EmailAddressBytes},
    {Type::ImportUsersRequest, 1, "users", FrameContentBytes},
    {Type::DeleteUserSessionRequest, 1, "session", IdBytes},
    {Type::StartCallRequest, 1, "call id", IdBytes},
    {Type::AcceptCallRequest, 1, "call id", IdBytes},
    {Type::EndCallRequest, 1, "call id", IdBytes},
    {Type::SendNudgeRequest, 2, "user ids", 1000},
    {Type::SetUserIntercomSummaryRequest, 1, "listen-in rooms", IdListItems},
    {Type::SetUserIntercomSummaryRequest, 2, "talk-to rooms", IdListItems},
    {Type::SetUserIntercomSummaryRequest, 3, "watch-video rooms", IdListItems},
    {Type::SetUserIntercomSummaryRequest, 4, "stream-video rooms", IdListItems},
    {Type::SetRemoteControlEnabledRequest, 2, "user ids", 1000},
    {Type::RemoteUserInputEvent, 3, "input", RecordBytes},
    {Type::SendScreenVideoFrameRequest, 2, "frame", FrameContentBytes},
    {Type::TransmitVideoFrameRequest, 1, "frame", FrameContentBytes},
    {Type::TransmitSvcVideoFrameRequest, 1, "frame", FrameContentBytes},
    {Type::SetVoIPDeviceTokenRequest, 1, "device token", 1024},
    {Type::SetPushNotificationEncryptionKeyRequest, 1, "key", 1024},
    {Type::SetUserPushNotificationOptionsRequest, 1, "options", RecordBytes},
    {Type::UsersToRoomsChartRequest, 1, "chart checksum", IdBytes},
    {Type::SetPersonalGlobalPermissionsRequest, 2, "permissions", RecordBytes},
    {Type::SetPersonalRoomPermissionsRequest, 3, "permissions", RecordBytes},
    {Type::SetSpecificRoomPermissionsRequest, 2, "permissions", RecordBytes},
    {Type::SetBasicGlobalPermissionsRequest, 1, "permissions", RecordBytes},
    {Type::SetBasicPublicRoomPermissionsRequest, 1, "permissions", RecordBytes},
    {Type::SetBasicPrivateRoomPermissionsRequest, 1, "permissions", RecordBytes},
    {Type::SetDirectoryServerOptionsRequest, 1, "options", RecordBytes},
    {Type::SetServerSslOptionsRequest, 1, "options", CertificateBytes},
    {Type::SetServerPushNotificationOptionsRequest, 1, "options", RecordBytes},
    {Type::SetSmtpServerOptionsRequest, 1, "options", RecordBytes},
    {Type::SetUserSelfRegistrationOptionsRequest, 1, "options", RecordBytes},
};

} // namespace

// Sizes are measured here only if none came with the message, which is also the case for a message
// without arguments.
QString RequestFieldBounds::refusal(const NetworkMessage &message)
{
    // A message read from a client brings its sizes from the worker that
    // read it: writing a field of megabytes again here would hold the main
    // thread.
    const QList<ArgList::ItemSize> items = message.receivedArgumentSizes().isEmpty()
                                               ? message.toArgs().itemSizes()
                                               : message.receivedArgumentSizes();
    for (qint64 argument = 0; argument < items.size(); ++argument) {
        const ArgList::ItemSize &item = items.at(argument);
        const qint64 bound = limit(message.type(), argument, item.kind);
        // A negative bound marks a fixed-size field, which needs no check. The bound itself is
        // still allowed: a user name of 256 bytes passes, one of 257 is refused.
        if (bound < 0 || item.count <= bound)
            continue;
        // Looked up again because limit() gives only the number. A field held to a default has no
        // row and is named by its position, such as "argument 3" for the fourth one.
        const Row *named = row(message.type(), argument);
        const QString field = named ? QString::fromLatin1(named->field)
                                    : QStringLiteral("argument %1").arg(argument);
        // Relies on the number-list kinds lying together in ArgType between these two. A list kind
        // outside this range would be reported in bytes.
        const bool isList = item.kind.value() >= ArgType::Int8List && item.kind.value() <= ArgType::DoubleList;
        // The first call fills %1 and %2 together, and each later one fills the lowest marker
        // left, so the calls must keep this order. A login with a user name of 300 bytes gives a
        // text ending in "is too long: 300 bytes, at most 256". The values themselves stay out of
        // it.
        return QStringLiteral("The %1 of %2 is too long: %3 %4, at most %5")
            .arg(field, message.type().name())
            .arg(item.count)
            .arg(isList ? QStringLiteral("items") : QStringLiteral("bytes"))
            .arg(bound);
    }
    return QString();
}

qint64 RequestFieldBounds::limit(NetworkMessageType type, qint64 argument, ArgType kind)
{
    // Tested before the table, so a row for a fixed-size field would have no effect.
    if (ArgItemSizes::fixedPayloadSize(kind.value()) > 0)
        return -1;
    if (const Row *named = row(type, argument))
        return named->limit;
    // Reached only without a row: an unlisted text may have 1024 bytes, an unlisted blob 65536.
    switch (kind.value()) {
    case ArgType::String:
    case ArgType::StringList:
        return DefaultTextBytes;
    case ArgType::ByteArray:
    case ArgType::ArgList:
        return DefaultBlobBytes;
    // The remaining variable-length kinds are taken as lists and counted in items, up to 10000. A
    // new kind measured in bytes needs its own case above.
    default:
        return DefaultListItems;
    }
}

const RequestFieldBounds::Row *RequestFieldBounds::row(NetworkMessageType type, qint64 argument)
{
    // A plain scan from the top, run for each variable-length argument and once more for a refused
    // one. The pointer returned leads into the constant table, so it stays valid and must not be
    // deleted.
    for (const Row &candidate : RequestFieldBoundsRows) {
        if (candidate.type == type.value() && candidate.argument == argument)
            return &candidate;
    }
    return nullptr;
}

QList<RequestFieldBounds::Row> RequestFieldBounds::rows()
{
    // A copy: changing the list does not change the limits applied. The field names still point to
    // the table's string literals.
    return QList<Row>(std::begin(RequestFieldBoundsRows), std::end(RequestFieldBoundsRows));
}

