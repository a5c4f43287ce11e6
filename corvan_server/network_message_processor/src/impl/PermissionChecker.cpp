/*
 * Decides whether a user may send a given message, by looking up one rule function for the
 * message's type and running it. Simple types share a grant or administrator rule, others build a
 * single permission watcher, and those that need stored data or several questions have a function
 * of their own. All rules have the same signature and are gathered once into a table that both
 * public methods read. A type without a rule is refused, so a new message type stays unusable
 * until it is entered here. The rules only read and answer; carrying out the message is left to
 * the caller.
 */
#include "PermissionChecker.h"

#include "TypeIndexedTable.h"

#include "AddUserToPublicRoomPermissionWatcher.h"
#include "AddUserToPublicRoomsPermissionWatcher.h"
#include "AdminActionPermissionWatcher.h"
#include "CanCallPermissionWatcher.h"
#include "CanSendNudgePermissionWatcher.h"
#include "CanRenewWebApiAccessTokenPermissionWatcher.h"
#include "ClonePublicRoomPermissionWatcher.h"
#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "CreateAttachmentWithNewTextMessagePermissionWatcher.h"
#include "CreatePrivateRoomPermissionWatcher.h"
#include "CreatePublicRoomPermissionWatcher.h"
#include "DownloadAttachmentPermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"
#include "DeleteRoomPermissionWatcher.h"
#include "DeleteTextMessagePermissionWatcher.h"
#include "EffectivePermissions.h"
#include "Engine.h"
#include "EngineError.h"
#include "ModeratePublicRoomPermissionWatcher.h"
#include "MoveAttachmentToAnotherTextMessagePermissionWatcher.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "RemoveUserFromPublicRoomPermissionWatcher.h"
#include "RenameOrDeleteAttachmentPermissionWatcher.h"
#include "SearchUserPermissionWatcher.h"
#include "SetIssuePropertyPermissionWatcher.h"
#include "SetPublicRoomModeratorPermissionWatcher.h"
#include "SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"
#include "SetUserAdminRolePermissionWatcher.h"
#include "SetUserPasswordPermissionWatcher.h"
#include "SetUserStatusPermissionWatcher.h"
#include "ShareScreenPermissionWatcher.h"
#include "TextMessageEngine.h"
#include "UpdateTextMessagePermissionWatcher.h"
#include "UpdateUserProfilePermissionWatcher.h"
#include "UploadAttachmentPermissionWatcher.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"

#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AttachmentChecksumCalculationProgressBroadcast.h"
#include "client_server_protocol/AttachmentChunkRequest.h"
#include "client_server_protocol/AttachmentFileInfoRequest.h"
#include "client_server_protocol/AttachmentIdToLastModifiedRequest.h"
#include "client_server_protocol/AttachmentPagesRequest.h"
#include "client_server_protocol/AttachmentThumbnailRequest.h"
#include "client_server_protocol/AttachmentsRequest.h"
#include "client_server_protocol/SetAttachmentThumbnailRequest.h"
#include "client_server_protocol/AddUserToPublicRoomRequest.h"
#include "client_server_protocol/AddUserToPublicRoomsRequest.h"
#include "client_server_protocol/ClearChatHistoryRequest.h"
#include "client_server_protocol/ClonePublicRoomRequest.h"
#include "client_server_protocol/CreateAttachmentRequest.h"
#include "client_server_protocol/CreatePrivateRoomRequest.h"
#include "client_server_protocol/CreatePublicRoomRequest.h"
#include "client_server_protocol/CreateTextMessageRequest.h"
#include "client_server_protocol/DeleteAttachmentRequest.h"
#include "client_server_protocol/DeleteRoomRequest.h"
#include "client_server_protocol/DeleteTextMessageRequest.h"
#include "client_server_protocol/LatestTextMessagesInRoomRequest.h"
#include "client_server_protocol/MoveAttachmentToAnotherTextMessageRequest.h"
#include "client_server_protocol/NotifyScreenSharingFinishedCommand.h"
#include "client_server_protocol/RemoteUserInputEvent.h"
#include "client_server_protocol/RemoveUserFromPublicRoomRequest.h"
#include "client_server_protocol/RenameAttachmentRequest.h"
#include "client_server_protocol/RenamePublicRoomRequest.h"
#include "client_server_protocol/SetAttachmentFileChecksumRequest.h"
#include "client_server_protocol/SetAutoAddNewUsersToRoomRequest.h"
#include "client_server_protocol/SetCanUsersSelfAddToRoomRequest.h"
#include "client_server_protocol/SetCanUsersSelfRemoveFromRoomRequest.h"
#include "client_server_protocol/SetPersonalRoomPermissionsRequest.h"
#include "client_server_protocol/SetPublicRoomModeratorRequest.h"
#include "client_server_protocol/SetRoomArchivedRequest.h"
#include "client_server_protocol/SetRoomNotificationsMutedRequest.h"
#include "client_server_protocol/SetRoomPinnedRequest.h"
#include "client_server_protocol/SetSpecificRoomPermissionsRequest.h"
#include "client_server_protocol/TextMessageIdToLastModifiedRequest.h"
#include "client_server_protocol/TextMessagePagesRequest.h"
#include "client_server_protocol/TextMessagesInRoomRequest.h"
#include "client_server_protocol/UpdateAttachmentStateRequest.h"
#include "client_server_protocol/RenewWebApiAccessTokenRequest.h"
#include "client_server_protocol/SearchUserRequest.h"
#include "client_server_protocol/SendNudgeRequest.h"
#include "client_server_protocol/SendScreenVideoFrameRequest.h"
#include "client_server_protocol/SetIssueAssigneesRequest.h"
#include "client_server_protocol/SetIssueStatusRequest.h"
#include "client_server_protocol/SetIssueTypeRequest.h"
#include "client_server_protocol/SetMeetingDateTimeDurationRequest.h"
#include "client_server_protocol/SetTextMessagePriorityRequest.h"
#include "client_server_protocol/SetTextMessageTypeRequest.h"
#include "client_server_protocol/SetTextMessageUserReactionRequest.h"
#include "client_server_protocol/SetTextMessagesReadTimestampsRequest.h"
#include "client_server_protocol/SetUserAdminRoleRequest.h"
#include "client_server_protocol/SetUserPasswordRequest.h"
#include "client_server_protocol/SetUserPictureRequest.h"
#include "client_server_protocol/SetUserProfileFieldsRequest.h"
#include "client_server_protocol/SetUserStatusRequest.h"
#include "client_server_protocol/StartCallRequest.h"
#include "client_server_protocol/TypingStateBroadcast.h"
#include "client_server_protocol/UpdateTextMessageRequest.h"
#include "client_server_protocol/KeyFrameForScreenSharingRequiredRequest.h"
#include "client_server_protocol/SetRemoteControlEnabledRequest.h"
#include "client_server_protocol/UserSessionInfosRequest.h"

#include <QDateTime>
#include <QDebug>
#include <QSet>

namespace network_message_processor_impl {

namespace {

using namespace client_server_protocol;
using T = NetworkMessageType;

using Rule = Permission (*)(const NetworkMessage &message, qint64 requesterUserId, Engine *engine);

// Pairs a type with its rule for WatcherRules. The rule is a plain function pointer, so a row
// holds no state, and whatever a rule needs has to come from the message, the requester's id or
// the engine.
struct TypeRule
{
    NetworkMessageType::Value type;
    Rule rule;
};

// A rule that builds a watcher: the build function takes the message as its
// own class, the requester and the engine, and returns the watcher, built
// without parent; its answer is read once.
template<typename Message, typename BuildWatcher>
constexpr Rule watch(BuildWatcher)
{
    // The lambda captures nothing, which is what lets it convert to the plain pointer Rule. The
    // build function's argument is therefore unnamed and serves only to deduce its type; a fresh
    // one is made inside. A build lambda that captured something could not be created this way and
    // would not compile.
    return [](const NetworkMessage &message, qint64 requesterUserId, Engine *engine) {
        // The watcher is a temporary that lives until the end of this statement, long enough to
        // read its answer, and is then destroyed. The cast is unchecked, so the row's type and the
        // Message argument have to name the same message.
        return BuildWatcher()(static_cast<const Message &>(message), requesterUserId, engine).permission();
    };
}

// Adapts a function that takes its own message class to the common Rule signature. The function is
// a template argument, not a parameter, so each use becomes a separate plain function whose
// address fits the table. As in watch, the cast relies on the table entry pairing the right type
// and class.
template<typename Message, Permission (*decide)(const Message &, qint64, Engine *)>
Permission steps(const NetworkMessage &message, qint64 requesterUserId, Engine *engine)
{
    return decide(static_cast<const Message &>(message), requesterUserId, engine);
}

// Reads neither the message nor the requester. That the user is logged in has to be settled before
// the check, as dispatch does by looking up the session first.
Permission grant(const NetworkMessage &, qint64, Engine *)
{
    return Permission::granted();
}

// The UDP path answers these pings; over TCP they are refused.
Permission unsupportedProtocol(const NetworkMessage &, qint64, Engine *)
{
    return Permission::denied(QStringLiteral("Unsupported Protocol"));
}

// The message is ignored: for these types the answer depends on who asks, never on the values
// sent.
Permission administrator(const NetworkMessage &, qint64 requesterUserId, Engine *engine)
{
    return AdminActionPermissionWatcher(requesterUserId, engine, nullptr).permission();
}

// Granted to every logged-in user.
constexpr NetworkMessageType::Value UnconditionalTypes[] = {
    T::SetUserSessionDiagnosticSettingsRequest,
    T::PresenceStatusesRequest,
    T::UserPicturesChecksumRequest,
    T::UserPictureRequest,
    T::CameraSnapshotBroadcast,
    T::TextMessageSummaryChecksumsRequest,
    T::AttachmentSummaryChecksumsRequest,
    T::UsersToRoomsChartRequest,
    T::RoomsByRoomIdsRequest,
    T::UsersByUserIdsRequest,
    T::TextMessagesRequest,
    T::UserIntercomSummariesRequest,
    T::PingScoresRequest,
    T::PingTimesRequest,
    T::LogoutRequest,
    T::TransmitSvcVideoFrameRequest,
    T::SvcVideoFrameEventConfirmationCommand,
    T::UserThumbnailsRequest,
    T::IsUserNameAvailableRequest,
    T::EndCallRequest,
    T::AcceptCallRequest,
    T::SetVoIPDeviceTokenRequest,
    T::SetPushNotificationEncryptionKeyRequest,
    T::BasicGlobalPermissionsRequest,
    T::SendInviteRequest,
    T::AcceptInviteRequest,
    T::DeclineInviteRequest,
    T::SetIdleStateRequest,
    T::SetPresenceStatusRequest,
    T::SetUserIntercomSummaryRequest,
    T::DeleteUserSessionRequest,
    T::BasicPublicRoomPermissionsRequest,
    T::BasicPrivateRoomPermissionsRequest,
    T::TransmitVideoFrameRequest,
    T::TextMessageBundleRequest,
    T::SetUserPushNotificationOptionsRequest,
};

// Granted to active administrators only.
constexpr NetworkMessageType::Value AdministratorTypes[] = {
    T::CreateUserRequest,
    T::SetUserNameRequest,
    T::ServerHealthRequest,
    T::SimulateServerCrashRequest,
    T::SetBasicGlobalPermissionsRequest,
    T::ServerCrashReportsRequest,
    T::DeleteServerCrashReportsRequest,
    T::SetBasicPublicRoomPermissionsRequest,
    T::SetPersonalGlobalPermissionsRequest,
    T::ForceUserToChangeItsPasswordRequest,
    T::SetBasicPrivateRoomPermissionsRequest,
    T::DirectoryServerOptionsRequest,
    T::SetDirectoryServerOptionsRequest,
    T::ServerSslOptionsRequest,
    T::SetServerSslOptionsRequest,
    T::ServerPushNotificationOptionsRequest,
    T::SetServerPushNotificationOptionsRequest,
    T::TestPushNotificationRequest,
    T::SmtpServerOptionsRequest,
    T::SetSmtpServerOptionsRequest,
    T::SendTestEmailRequest,
    T::UserSelfRegistrationOptionsRequest,
    T::SetUserSelfRegistrationOptionsRequest,
    T::ImportUsersRequest,
    T::ClearStorageCacheRequest,
};

// One watcher per type, built from the message's values followed by the
// requester and the engine, unless the row says otherwise.
const TypeRule WatcherRules[] = {
    {T::DeleteTextMessageRequest, watch<DeleteTextMessageRequest>([](auto &m, qint64 requester, Engine *engine) {
         // Only the message's id is passed. This row, like the others here, makes no test of its
         // own for an id that names nothing; the watcher's answer is returned as it is.
         return DeleteTextMessagePermissionWatcher(m.textMessageId(), requester, engine, nullptr);
     })},
    {T::SetTextMessageTypeRequest, watch<SetTextMessageTypeRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The requested new type goes along with the id, which selects the same form of the
         // watcher that updateTextMessage uses for an edit that changes the type.
         return UpdateTextMessagePermissionWatcher(m.textMessageId(), m.textMessageType(), requester, engine,
                                                   nullptr);
     })},
    {T::SetMeetingDateTimeDurationRequest,
     watch<SetMeetingDateTimeDurationRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The form without a type, as for an edit that keeps the message's type: the request
         // changes the meeting's time and duration only.
         return UpdateTextMessagePermissionWatcher(m.textMessageId(), requester, engine, nullptr);
     })},
    {T::SetIssueAssigneesRequest, watch<SetIssueAssigneesRequest>([](auto &m, qint64 requester, Engine *engine) {
         // Assignees, priority, issue type and issue status share this watcher, so a user who may
         // set one of them on a message may set the others too. The requested value takes no part
         // in the decision.
         return SetIssuePropertyPermissionWatcher(m.textMessageId(), requester, engine, nullptr);
     })},
    {T::SetTextMessagePriorityRequest,
     watch<SetTextMessagePriorityRequest>([](auto &m, qint64 requester, Engine *engine) {
         return SetIssuePropertyPermissionWatcher(m.textMessageId(), requester, engine, nullptr);
     })},
    {T::SetIssueTypeRequest, watch<SetIssueTypeRequest>([](auto &m, qint64 requester, Engine *engine) {
         return SetIssuePropertyPermissionWatcher(m.textMessageId(), requester, engine, nullptr);
     })},
    {T::SetIssueStatusRequest, watch<SetIssueStatusRequest>([](auto &m, qint64 requester, Engine *engine) {
         return SetIssuePropertyPermissionWatcher(m.textMessageId(), requester, engine, nullptr);
     })},
    {T::SetUserPasswordRequest, watch<SetUserPasswordRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The first id is the user whose password is to be set and the second the one who asks.
         // Both are qint64, so the compiler would not notice if they were swapped.
         return SetUserPasswordPermissionWatcher(m.userId(), requester, engine, nullptr);
     })},
    {T::SetUserProfileFieldsRequest,
     watch<SetUserProfileFieldsRequest>([](auto &m, qint64 requester, Engine *engine) {
         return UpdateUserProfilePermissionWatcher(m.userId(), requester, engine, nullptr);
     })},
    {T::SetUserPictureRequest, watch<SetUserPictureRequest>([](auto &m, qint64 requester, Engine *engine) {
         // A picture counts as part of the profile: the same watcher and the same arguments as for
         // the profile fields, so the two rights cannot drift apart.
         return UpdateUserProfilePermissionWatcher(m.userId(), requester, engine, nullptr);
     })},
    // The requester comes between the target and the new role.
    {T::SetUserAdminRoleRequest, watch<SetUserAdminRoleRequest>([](auto &m, qint64 requester, Engine *engine) {
         return SetUserAdminRolePermissionWatcher(m.userId(), requester, m.isAdmin(), engine, nullptr);
     })},
    {T::SetUserStatusRequest, watch<SetUserStatusRequest>([](auto &m, qint64 requester, Engine *engine) {
         return SetUserStatusPermissionWatcher(m.userId(), UserStatus::allValues(), m.userStatus(), requester,
                                               engine, nullptr);
     })},
    {T::SearchUserRequest, watch<SearchUserRequest>([](auto &, qint64 requester, Engine *engine) {
         // The phrase takes no part: the right to search is the requester's alone. What he may
         // match on and see of the users found is a separate matter from this check.
         return SearchUserPermissionWatcher(requester, engine, nullptr);
     })},
    {T::RenewWebApiAccessTokenRequest,
     watch<RenewWebApiAccessTokenRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The token's owner may be a user other than the requester, so both ids are passed, the
         // owner first.
         return CanRenewWebApiAccessTokenPermissionWatcher(m.targetUserId(), requester, engine, nullptr);
     })},

    {T::UpdateAttachmentStateRequest,
     watch<UpdateAttachmentStateRequest>([](auto &m, qint64 requester, Engine *engine) {
         // State changes, progress, checksums, chunks and thumbnails all ask this one question by
         // attachment id, so the steps of an upload are allowed or refused alike. It is asked
         // again for each message, so a right withdrawn during an upload stops the chunks that
         // follow.
         return UploadAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    // Tells the room how far a file of the attachment is hashed: granted to
    // those who may upload it.
    {T::AttachmentChecksumCalculationProgressBroadcast,
     watch<AttachmentChecksumCalculationProgressBroadcast>([](auto &m, qint64 requester, Engine *engine) {
         return UploadAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    {T::SetAttachmentFileChecksumRequest,
     watch<SetAttachmentFileChecksumRequest>([](auto &m, qint64 requester, Engine *engine) {
         return UploadAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    {T::AppendAttachmentChunkRequest,
     watch<AppendAttachmentChunkRequest>([](auto &m, qint64 requester, Engine *engine) {
         return UploadAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    // Writes a file of the attachment as much as a chunk does.
    {T::SetAttachmentThumbnailRequest,
     watch<SetAttachmentThumbnailRequest>([](auto &m, qint64 requester, Engine *engine) {
         return UploadAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    {T::AttachmentChunkRequest, watch<AttachmentChunkRequest>([](auto &m, qint64 requester, Engine *engine) {
         return DownloadAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    {T::AttachmentThumbnailRequest, watch<AttachmentThumbnailRequest>([](auto &m, qint64 requester, Engine *engine) {
         return DownloadAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    // Tells whether the file is there and how big: as much a read as a chunk.
    {T::AttachmentFileInfoRequest, watch<AttachmentFileInfoRequest>([](auto &m, qint64 requester, Engine *engine) {
         return DownloadAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    {T::AttachmentsRequest, watch<AttachmentsRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The whole list goes to one watcher and comes back as one answer, so the request is
         // granted or refused as a unit and never cut down to the attachments the requester may
         // read.
         return DownloadAttachmentPermissionWatcher(m.attachmentIds().list(), requester, engine, nullptr);
     })},
    {T::RenameAttachmentRequest, watch<RenameAttachmentRequest>([](auto &m, qint64 requester, Engine *engine) {
         // Renaming and deleting share a watcher, so neither can be allowed to a user without the
         // other.
         return RenameOrDeleteAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    {T::DeleteAttachmentRequest, watch<DeleteAttachmentRequest>([](auto &m, qint64 requester, Engine *engine) {
         return RenameOrDeleteAttachmentPermissionWatcher(m.attachmentId(), requester, engine, nullptr);
     })},
    {T::MoveAttachmentToAnotherTextMessageRequest,
     watch<MoveAttachmentToAnotherTextMessageRequest>([](auto &m, qint64 requester, Engine *engine) {
         // Both ends of the move are passed: the attachment, which stands for the message it
         // leaves, and the message it goes to. The two ids have the same type, so their order
         // matters.
         return MoveAttachmentToAnotherTextMessagePermissionWatcher(m.attachmentIdToBeMoved(),
                                                                    m.textMessageIdToMoveInto(), requester, engine,
                                                                    nullptr);
     })},

    {T::LatestTextMessagesInRoomRequest,
     watch<LatestTextMessagesInRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The requests that page through a room's messages or attachments, or list their
         // modification times, all ask for the read right in the room. A new request that returns
         // room content belongs with them.
         return ReadRoomContentPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::TextMessagesInRoomRequest, watch<TextMessagesInRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ReadRoomContentPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::TextMessagePagesRequest, watch<TextMessagePagesRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ReadRoomContentPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::AttachmentPagesRequest, watch<AttachmentPagesRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ReadRoomContentPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::AttachmentIdToLastModifiedRequest,
     watch<AttachmentIdToLastModifiedRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ReadRoomContentPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::TextMessageIdToLastModifiedRequest,
     watch<TextMessageIdToLastModifiedRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ReadRoomContentPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},

    // Tells the room's members: granted to those who read the room.
    {T::NotifyScreenSharingFinishedCommand,
     watch<NotifyScreenSharingFinishedCommand>([](auto &m, qint64 requester, Engine *engine) {
         return ReadRoomContentPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    // Typing is a message about to be written in the main thread.
    {T::TypingStateBroadcast, watch<TypingStateBroadcast>([](auto &m, qint64 requester, Engine *engine) {
         // False says that the message would not be in a discussion; createTextMessage passes its
         // inDiscussion flag in the same place. No message type is given, as none is known while
         // the user is typing.
         return CreateTextMessagePermissionWatcher(m.roomId(), false, requester, engine, nullptr);
     })},
    {T::SendNudgeRequest, watch<SendNudgeRequest>([](auto &m, qint64 requester, Engine *engine) {
         return CanSendNudgePermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::SendScreenVideoFrameRequest, watch<SendScreenVideoFrameRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ShareScreenPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},

    {T::CreatePublicRoomRequest, watch<CreatePublicRoomRequest>([](auto &, qint64 requester, Engine *engine) {
         return CreatePublicRoomPermissionWatcher(requester, engine, nullptr);
     })},
    {T::DeleteRoomRequest, watch<DeleteRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The same watcher serves ClearChatHistoryRequest below: emptying a room takes the right
         // to delete it.
         return DeleteRoomPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::ClearChatHistoryRequest, watch<ClearChatHistoryRequest>([](auto &m, qint64 requester, Engine *engine) {
         return DeleteRoomPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::RenamePublicRoomRequest, watch<RenamePublicRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         // Renaming the room, its specific and personal permissions, and the settings for adding
         // and removing users all rest on this one watcher. A change to it therefore moves the
         // right to all of these at once.
         return ModeratePublicRoomPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::SetSpecificRoomPermissionsRequest,
     watch<SetSpecificRoomPermissionsRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ModeratePublicRoomPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    // The room's moderators decide, whichever user the permissions are for.
    {T::SetPersonalRoomPermissionsRequest,
     watch<SetPersonalRoomPermissionsRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ModeratePublicRoomPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::SetAutoAddNewUsersToRoomRequest,
     watch<SetAutoAddNewUsersToRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ModeratePublicRoomPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::SetCanUsersSelfAddToRoomRequest,
     watch<SetCanUsersSelfAddToRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ModeratePublicRoomPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::SetCanUsersSelfRemoveFromRoomRequest,
     watch<SetCanUsersSelfRemoveFromRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         return ModeratePublicRoomPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::ClonePublicRoomRequest, watch<ClonePublicRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The room checked is the source of the copy, the only room that exists when the request
         // arrives.
         return ClonePublicRoomPermissionWatcher(m.roomIdToBeCloned(), requester, engine, nullptr);
     })},
    {T::CreatePrivateRoomRequest, watch<CreatePrivateRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The user id is the other party of the private room, not the requester, who follows as
         // the second argument.
         return CreatePrivateRoomPermissionWatcher(m.userId(), requester, engine, nullptr);
     })},
    {T::SetRoomArchivedRequest, watch<SetRoomArchivedRequest>([](auto &m, qint64 requester, Engine *engine) {
         // Archiving, pinning and muting share one watcher. The requested on or off value is not
         // passed, so undoing one of them takes the same right as doing it.
         return SetRoomPinnedOrArchivedOrMutedPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::SetRoomPinnedRequest, watch<SetRoomPinnedRequest>([](auto &m, qint64 requester, Engine *engine) {
         return SetRoomPinnedOrArchivedOrMutedPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::SetRoomNotificationsMutedRequest,
     watch<SetRoomNotificationsMutedRequest>([](auto &m, qint64 requester, Engine *engine) {
         return SetRoomPinnedOrArchivedOrMutedPermissionWatcher(m.roomId(), requester, engine, nullptr);
     })},
    {T::SetPublicRoomModeratorRequest,
     watch<SetPublicRoomModeratorRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The new flag is passed as well as the target, so the watcher can tell an appointment
         // from a removal. Room and target come first and have the same type as the requester's
         // id; keep the order.
         return SetPublicRoomModeratorPermissionWatcher(m.roomId(), m.targetUserId(), m.isModerator(), requester,
                                                        engine, nullptr);
     })},
    {T::AddUserToPublicRoomRequest, watch<AddUserToPublicRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         return AddUserToPublicRoomPermissionWatcher(m.userId(), m.roomId(), requester, engine, false, nullptr);
     })},
    {T::AddUserToPublicRoomsRequest,
     watch<AddUserToPublicRoomsRequest>([](auto &m, qint64 requester, Engine *engine) {
         // Takes the rooms as one list and gives one answer, so a request for several rooms is
         // granted or refused whole. The single-room row above passes its user and room in the
         // same order.
         return AddUserToPublicRoomsPermissionWatcher(m.userId(), m.roomIds().list(), requester, engine, false, nullptr);
     })},
    {T::RemoveUserFromPublicRoomRequest,
     watch<RemoveUserFromPublicRoomRequest>([](auto &m, qint64 requester, Engine *engine) {
         // The user to be removed may be the requester himself, so his id and the requester's are
         // passed separately and the watcher can tell leaving from removing another.
         return RemoveUserFromPublicRoomPermissionWatcher(m.userId(), m.roomId(), requester, engine, nullptr);
     })},
};

// A message of attachments alone needs the file right first; every message
// needs the right to post its type.
Permission createTextMessage(const CreateTextMessageRequest &request, qint64 requesterUserId, Engine *engine)
{
    // Whether the message has a parent decides if it is posted in a discussion or in the main
    // thread. The flag goes into both watchers below, so both judge the same place.
    const bool inDiscussion = TextMessage::hasParentTextMessage(request.parentTextMessageId());
    // An empty text is taken to mean that the message will consist of its attachments. The text is
    // not trimmed here: a single space counts as text and skips the file check.
    if (request.text().isEmpty()) {
        const Permission files =
            CreateAttachmentWithNewTextMessagePermissionWatcher(request.roomId(), inDiscussion, requesterUserId,
                                                                engine, nullptr)
                .permission();
        // The refusal is returned as it came, so the user learns that the file right is missing. A
        // grant is not returned yet, because the right to post the type is still to be checked.
        if (!files.isGranted())
            return files;
    }
    return CreateTextMessagePermissionWatcher(request.roomId(), inDiscussion, request.textMessageType(),
                                              requesterUserId, engine, nullptr)
        .permission();
}

// An attachment counts as part of a new message when its message has no
// text or is less than 15 s old; otherwise it is added to an existing one.
// Id -1 names the requester's last message in the room, which is then the
// message checked. Only the author adds to a message as if it were new:
// anybody else needs the right to add to an existing one, which only
// moderators and administrators have for others' messages.
Permission createAttachment(const CreateAttachmentRequest &request, qint64 requesterUserId, Engine *engine)
{
    static constexpr qint64 NewMessageAgeInMillis = 15000;
    TextMessageEngine *messages = engine->textMessageEngine();
    // Both ways lead to a stored message, and from here on its own values are used. The request's
    // room id matters only for id -1; with a real id the room is the stored message's, whatever
    // the request says.
    const TextMessage message =
        request.textMessageId() == -1
            ? messages->findLastTextMessageByUserIdAndRoomId(requesterUserId, request.roomId())
            : messages->findTextMessageByTextMessageId(request.textMessageId());
    // Also reached when id -1 is sent and the requester has no message in the room. The refusal
    // then names -1, the id from the request, as there is no other to give.
    if (message.isNull())
        return Permission::denied(EngineError::textMessageNotFoundByTextMessageId(request.textMessageId()));
    // Read once, so that both comparisons below use the same moment.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // With now at 100000 the window covers 85001 to 100000: a message created at 85000 is exactly
    // 15 s old and no longer recent. One dated after now, as when the clock was set back, does not
    // count as recent either.
    const bool isRecent =
        message.createdUtcMillis() <= now && message.createdUtcMillis() > now - NewMessageAgeInMillis;
    // A message of the author's without text passes at any age, so further files of an
    // attachment-only message can follow long after the first. The age matters only once there is
    // text.
    if (message.userId() == requesterUserId && (message.text().isEmpty() || isRecent))
        return CreateAttachmentWithNewTextMessagePermissionWatcher(message.roomId(), message.hasParentTextMessage(),
                                                                   requesterUserId, engine, nullptr)
            .permission();
    // The stored message's id is passed and not the request's, which may be the placeholder -1.
    return CreateAttachmentForExistingTextMessagePermissionWatcher(message.textMessageId(), requesterUserId, engine,
                                                                   nullptr)
        .permission();
}

// Denied, with the membership "not found" text, for the first of the users
// who is no member of the room.
Permission roomMembers(qint64 roomId, const QList<qint64> &userIds, Engine *engine)
{
    UserToRoomRelationEngine *relations = engine->userToRoomRelationEngine();
    // The search stops at the first user without a relation, so the order of the list decides whom
    // the refusal names. An empty list is granted; callers must pass at least the requester if
    // membership is to count.
    for (qint64 userId : userIds) {
        if (relations->findUserToRoomRelationByUserIdAndRoomId(userId, roomId).isNull())
            return Permission::denied(EngineError::userToRoomRelationNotFound(userId, roomId));
    }
    return Permission::granted();
}

// The callee is rung with the room's id: both parties must be its members,
// whatever the room lets others do.
Permission startCall(const StartCallRequest &request, qint64 requesterUserId, Engine *engine)
{
    // The general right to call in the room is asked first, so its refusal, with its own
    // explanation, wins over a missing membership.
    const Permission call = CanCallPermissionWatcher(request.roomId(), requesterUserId, engine, nullptr).permission();
    if (!call.isGranted())
        return call;
    // The requester stands first: if neither party is a member, the refusal names him and not the
    // callee.
    return roomMembers(request.roomId(), {requesterUserId, request.calleeUserId()}, engine);
}

// Asks a publisher of the room for a key frame: for the room's members.
Permission keyFrameForScreenSharingRequired(const KeyFrameForScreenSharingRequiredRequest &request,
                                            qint64 requesterUserId, Engine *engine)
{
    // Membership is the whole condition; the right to share a screen is not asked for, since the
    // requester is a viewer who needs a fresh picture.
    return roomMembers(request.roomId(), {requesterUserId}, engine);
}

// Grants tell the room's members of a screen shared there: only a member
// grants (the access keeper keeps the members among the users named);
// withdrawing every grant is always allowed.
Permission setRemoteControlEnabled(const SetRemoteControlEnabledRequest &request, qint64 requesterUserId,
                                   Engine *engine)
{
    // This test has to come before the membership check, so that a user who has already left the
    // room can still withdraw the grants he made there.
    if (request.enabledUserIds().list().isEmpty())
        return Permission::granted();
    return roomMembers(request.roomId(), {requesterUserId}, engine);
}

// Input goes to a screen shared in the room: a grant made there holds only
// while its holder is still a member.
Permission remoteUserInput(const RemoteUserInputEvent &event, qint64 requesterUserId, Engine *engine)
{
    // Membership is looked up anew for each input event, so removal from the room takes effect
    // with the next one. This rule does not ask whether a grant was made; it answers for
    // membership alone.
    return roomMembers(event.roomId(), {requesterUserId}, engine);
}

// An edit that keeps the message's type needs the edit right; one that
// changes the type needs the right to the new type as well.
Permission updateTextMessage(const UpdateTextMessageRequest &request, qint64 requesterUserId, Engine *engine)
{
    // The stored message is needed for its present type, which the request does not tell: the
    // request holds only the type wanted.
    const TextMessage stored = engine->textMessageEngine()->findTextMessageByTextMessageId(request.textMessageId());
    // Tested before the types are compared, as a null message has no type worth comparing and
    // could match or differ by chance.
    if (stored.isNull())
        return Permission::denied(EngineError::textMessageNotFoundByTextMessageId(request.textMessageId()));
    // A client may send the type along with every edit; when it equals the stored one the edit
    // counts as a change of text only and the right to that type is not asked for again.
    if (request.textMessageType() == stored.textMessageType())
        return UpdateTextMessagePermissionWatcher(request.textMessageId(), requesterUserId, engine, nullptr)
            .permission();
    // The form that takes the new type, the same that SetTextMessageTypeRequest uses, so changing
    // the type by an edit and by its own request take the same right.
    return UpdateTextMessagePermissionWatcher(request.textMessageId(), request.textMessageType(), requesterUserId,
                                              engine, nullptr)
        .permission();
}

// A reaction shows that one has read the message: it needs the read right
// in the message's room, and the room's reaction right for the message's
// thread, as a post needs the send right. Taking one's reaction back
// needs no more than the read right.
Permission setTextMessageUserReaction(const SetTextMessageUserReactionRequest &request, qint64 requesterUserId,
                                      Engine *engine)
{
    // Loaded for the room and the thread, both of which decide the rights below. They are taken
    // from the stored message, not from the request.
    const TextMessage message = engine->textMessageEngine()->findTextMessageByTextMessageId(request.textMessageId());
    if (message.isNull())
        return Permission::denied(EngineError::textMessageNotFoundByTextMessageId(request.textMessageId()));
    const Permission read =
        ReadRoomContentPermissionWatcher(message.roomId(), requesterUserId, engine, nullptr).permission();
    // Two cases leave here with the same value: without the read right it is the refusal, and for
    // an empty reaction, which takes one back, it is the grant. Testing for the empty text before
    // the read right would skip that check.
    if (!read.isGranted() || request.reactionUnicodeText().isEmpty())
        return read;
    // The effective permissions are those that apply to this requester in this room, so they are
    // computed for the pair and not for the room alone.
    const RoomPermissions permissions = effectiveRoomPermissions(requesterUserId, message.roomId(), engine);
    // Discussion and main thread have separate reaction rights. A reply is judged by the
    // discussion right only, even where the main thread right differs.
    const PermissionState react = message.hasParentTextMessage()
                                      ? permissions.canReactToTextMessagesWithEmojiInDiscussion()
                                      : permissions.canReactToTextMessagesWithEmojiInMainThread();
    // Only the state Granted passes; any other state counts as a denial here.
    return Permission::grantedIf(react == PermissionState::Granted);
}

// A read mark changes the message: it needs the read right in the room of
// every listed message. Ids of missing messages are left to the handler,
// which skips them. The list may hold ten thousand ids: they are read in
// one go, and each room is checked once.
Permission setTextMessagesReadTimestamps(const SetTextMessagesReadTimestampsRequest &request,
                                         qint64 requesterUserId, Engine *engine)
{
    // Putting the ids in a set drops repeated ones before the lookup. The result holds the
    // messages that were found, and only these are checked.
    const TextMessageSet messages =
        engine->textMessageEngine()->textMessagesByTextMessageIds(FlatSet<qint64>(request.textMessageIds()));
    // Holds the rooms already granted during this call. Ten thousand messages spread over three
    // rooms build three watchers, not ten thousand.
    QSet<qint64> roomIds;
    for (const TextMessage &message : messages.textMessages()) {
        if (roomIds.contains(message.roomId()))
            continue;
        const Permission permission =
            ReadRoomContentPermissionWatcher(message.roomId(), requesterUserId, engine, nullptr).permission();
        // One unreadable room refuses the whole request, including the marks for rooms that were
        // granted before it. The handler therefore never gets a list that is only partly allowed.
        if (!permission.isGranted())
            return permission;
        // Entered only after the grant, as a refusal has already returned. Being in the set thus
        // means that the room may be read, and skipping its later messages loses no check.
        roomIds.insert(message.roomId());
    }
    // Also the answer when the list is empty or none of its ids was found: there is then no
    // message to change.
    return Permission::granted();
}

// One's own sessions, or anybody's for a user with the administrator flag,
// whatever his status.
Permission userSessionInfos(const UserSessionInfosRequest &request, qint64 requesterUserId, Engine *engine)
{
    // Compared first, so that a user's request for his own sessions needs no lookup of his record.
    if (request.userId() == requesterUserId)
        return Permission::granted();
    // Reads the flag straight from the user's record, unlike the administrator rule, which asks a
    // watcher.
    return Permission::grantedIf(engine->userEngine()->findUserByUserId(requesterUserId).isAdmin());
}

// The one place where the lists above become a lookup. To support a new type, add it to one of the
// lists, or write a function and insert it here; until then checkPermission refuses it.
const TypeIndexedTable<Rule> &rules()
{
    // Built on the first call and const from then on. The language guarantees that a local static
    // is initialized once, even if two threads arrive together, and no rule is added later.
    static const TypeIndexedTable<Rule> table = [] {
        TypeIndexedTable<Rule> rules;
        for (NetworkMessageType::Value type : UnconditionalTypes)
            rules.insert(type, &grant);
        for (NetworkMessageType::Value type : AdministratorTypes)
            rules.insert(type, &administrator);
        // Keep each type in just one of the lists or inserts: this code does not test whether a
        // type already has a rule.
        for (const TypeRule &row : WatcherRules)
            rules.insert(row.type, row.rule);
        // From here on come the types whose decision one watcher built from the message's values
        // cannot give, because it depends on stored data, on a list or on several checks in order.
        rules.insert(T::CreateTextMessageRequest, &steps<CreateTextMessageRequest, &createTextMessage>);
        rules.insert(T::UpdateTextMessageRequest, &steps<UpdateTextMessageRequest, &updateTextMessage>);
        rules.insert(T::CreateAttachmentRequest, &steps<CreateAttachmentRequest, &createAttachment>);
        rules.insert(T::SetTextMessageUserReactionRequest,
                     &steps<SetTextMessageUserReactionRequest, &setTextMessageUserReaction>);
        rules.insert(T::SetTextMessagesReadTimestampsRequest,
                     &steps<SetTextMessagesReadTimestampsRequest, &setTextMessagesReadTimestamps>);
        rules.insert(T::UserSessionInfosRequest, &steps<UserSessionInfosRequest, &userSessionInfos>);
        rules.insert(T::StartCallRequest, &steps<StartCallRequest, &startCall>);
        rules.insert(T::KeyFrameForScreenSharingRequiredRequest,
                     &steps<KeyFrameForScreenSharingRequiredRequest, &keyFrameForScreenSharingRequired>);
        rules.insert(T::SetRemoteControlEnabledRequest,
                     &steps<SetRemoteControlEnabledRequest, &setRemoteControlEnabled>);
        rules.insert(T::RemoteUserInputEvent, &steps<RemoteUserInputEvent, &remoteUserInput>);
        // Entered on purpose although it never grants: without the row the ping would be refused
        // as an unexpected message and logged as a warning.
        rules.insert(T::UdpPingRequest, &unsupportedProtocol);
        return rules;
    }();
    return table;
}

} // namespace

// Keeps the id and the pointer and does no work, so a checker can be made for a single message, as
// NetworkMessageProcessorImpl does. It does not own the engine, which has to outlive it.
PermissionChecker::PermissionChecker(qint64 requesterUserId, Engine *engine)
    : m_requesterUserId(requesterUserId)
    , m_engine(engine)
{
}

Permission PermissionChecker::checkPermission(const NetworkMessage &message) const
{
    // A type without a rule gives a null pointer, which is tested before the call. Each call runs
    // the rule afresh and nothing is remembered, so a changed right counts from the next message.
    if (const Rule rule = rules().find(message.type()))
        return rule(message, m_requesterUserId, m_engine);
    // Refusing is the default: a type left out of the lists is denied to everybody, administrators
    // included, and the warning shows which one is missing.
    const QString text = QStringLiteral("Unexpected NetworkMessage: ") + message.toString();
    qWarning() << text;
    return Permission::denied(QStringLiteral("PermissionManager: ") + text);
}

// Answers by type alone, without a requester or a message. True means that some user could be
// granted it, not that a given one will be; CreateUserRequest gives true although only
// administrators pass.
bool PermissionChecker::canGrant(NetworkMessageType type)
{
    const Rule rule = rules().find(type);
    // The null test covers types without a rule. The comparison works because that refusal is one
    // plain function with one address; a second rule that always denies would have to be excluded
    // here as well.
    return rule && rule != &unsupportedProtocol;
}

} // namespace network_message_processor_impl
