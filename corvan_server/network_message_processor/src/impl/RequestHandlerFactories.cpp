/*
 * Maps the type of an incoming network message to a newly built handler, and keeps apart the
 * requests served before login from those served after it. One static list of rows is the source
 * of truth; the first lookup turns it into a table indexed by message type, and later lookups only
 * read that table. The two create functions ask for opposite phases, so a message passed to the
 * wrong one yields null just as an unlisted type does. A handler is built in two steps: its
 * constructor takes the message, then init supplies user, server, connection and session before
 * the pointer is handed out. handlerAvailability reads the same rows without building anything.
 */
#include "RequestHandlerFactories.h"

#include "RequestHandler.h"
#include "TypeIndexedTable.h"

#include "attachment/AppendAttachmentChunkRequestHandler.h"
#include "attachment/AttachmentChunkRequestHandler.h"
#include "attachment/AttachmentFileInfoRequestHandler.h"
#include "attachment/AttachmentIdToLastModifiedRequestHandler.h"
#include "attachment/AttachmentPagesRequestHandler.h"
#include "attachment/AttachmentSummaryChecksumsRequestHandler.h"
#include "attachment/AttachmentThumbnailRequestHandler.h"
#include "attachment/AttachmentsRequestHandler.h"
#include "attachment/CreateAttachmentRequestHandler.h"
#include "attachment/DeleteAttachmentRequestHandler.h"
#include "attachment/MoveAttachmentToAnotherTextMessageRequestHandler.h"
#include "attachment/RenameAttachmentRequestHandler.h"
#include "attachment/SetAttachmentFileChecksumRequestHandler.h"
#include "attachment/SetAttachmentThumbnailRequestHandler.h"
#include "attachment/UpdateAttachmentStateRequestHandler.h"
#include "call/AcceptCallRequestHandler.h"
#include "call/EndCallRequestHandler.h"
#include "call/StartCallRequestHandler.h"
#include "chart/UsersToRoomsChartRequestHandler.h"
#include "connection/HandshakeRequestHandler.h"
#include "connection/InitConnectionRequestHandler.h"
#include "connection/TcpPingRequestHandler.h"
#include "intercom/SendNudgeRequestHandler.h"
#include "intercom/SetUserIntercomSummaryRequestHandler.h"
#include "intercom/UserIntercomSummariesRequestHandler.h"
#include "login/LoginRequestHandler.h"
#include "mail/SendTestEmailRequestHandler.h"
#include "media/KeyFrameForScreenSharingRequiredRequestHandler.h"
#include "media/SendScreenVideoFrameRequestHandler.h"
#include "media/SetRemoteControlEnabledRequestHandler.h"
#include "media/TransmitSvcVideoFrameRequestHandler.h"
#include "media/TransmitVideoFrameRequestHandler.h"
#include "permissions/BasicGlobalPermissionsRequestHandler.h"
#include "permissions/BasicPrivateRoomPermissionsRequestHandler.h"
#include "permissions/BasicPublicRoomPermissionsRequestHandler.h"
#include "permissions/SetBasicGlobalPermissionsRequestHandler.h"
#include "permissions/SetBasicPrivateRoomPermissionsRequestHandler.h"
#include "permissions/SetBasicPublicRoomPermissionsRequestHandler.h"
#include "permissions/SetPersonalGlobalPermissionsRequestHandler.h"
#include "permissions/SetPersonalRoomPermissionsRequestHandler.h"
#include "permissions/SetSpecificRoomPermissionsRequestHandler.h"
#include "presence/PingScoresRequestHandler.h"
#include "presence/PingTimesRequestHandler.h"
#include "presence/PresenceStatusesRequestHandler.h"
#include "presence/SetIdleStateRequestHandler.h"
#include "presence/SetPresenceStatusRequestHandler.h"
#include "public_room/AddUserToPublicRoomsRequestHandler.h"
#include "registration/CheckEmailAddressVerificationCodeRequestHandler.h"
#include "registration/IsUserNameAvailableRequestHandler.h"
#include "registration/SendEmailAddressVerificationCodeRequestHandler.h"
#include "registration/UserSelfRegistrationRequestHandler.h"
#include "registration/UserSelfRegistrationRequirementsRequestHandler.h"
#include "public_room/ClonePublicRoomRequestHandler.h"
#include "public_room/SetAutoAddNewUsersToRoomRequestHandler.h"
#include "public_room/SetCanUsersSelfAddToRoomRequestHandler.h"
#include "public_room/SetCanUsersSelfRemoveFromRoomRequestHandler.h"
#include "room/AddUserToPublicRoomRequestHandler.h"
#include "room/ClearChatHistoryRequestHandler.h"
#include "room/CreatePrivateRoomRequestHandler.h"
#include "room/CreatePublicRoomRequestHandler.h"
#include "room/DeleteRoomRequestHandler.h"
#include "room/RemoveUserFromPublicRoomRequestHandler.h"
#include "room/RenamePublicRoomRequestHandler.h"
#include "room/RoomsByRoomIdsRequestHandler.h"
#include "room/SetPublicRoomModeratorRequestHandler.h"
#include "room/SetRoomArchivedRequestHandler.h"
#include "room/SetRoomNotificationsMutedRequestHandler.h"
#include "room/SetRoomPinnedRequestHandler.h"
#include "server_diagnostics/ClearStorageCacheRequestHandler.h"
#include "server_diagnostics/DeleteServerCrashReportsRequestHandler.h"
#include "server_diagnostics/ServerCrashReportsRequestHandler.h"
#include "server_diagnostics/ServerHealthRequestHandler.h"
#include "server_diagnostics/SimulateServerCrashRequestHandler.h"
#include "server_options/DirectoryServerOptionsRequestHandler.h"
#include "server_options/ServerPushNotificationOptionsRequestHandler.h"
#include "server_options/ServerSslOptionsRequestHandler.h"
#include "server_options/SetDirectoryServerOptionsRequestHandler.h"
#include "server_options/SetServerPushNotificationOptionsRequestHandler.h"
#include "server_options/SetServerSslOptionsRequestHandler.h"
#include "server_options/SetSmtpServerOptionsRequestHandler.h"
#include "server_options/SetUserSelfRegistrationOptionsRequestHandler.h"
#include "server_options/SmtpServerOptionsRequestHandler.h"
#include "server_options/TestPushNotificationRequestHandler.h"
#include "server_options/UserSelfRegistrationOptionsRequestHandler.h"
#include "session/DeleteUserSessionRequestHandler.h"
#include "session/LogoutRequestHandler.h"
#include "session/RenewWebApiAccessTokenRequestHandler.h"
#include "session/SetPushNotificationEncryptionKeyRequestHandler.h"
#include "session/SetUserPushNotificationOptionsRequestHandler.h"
#include "session/SetUserSessionDiagnosticSettingsRequestHandler.h"
#include "session/SetVoIPDeviceTokenRequestHandler.h"
#include "session/UserSessionInfosRequestHandler.h"
#include "text_message/CreateTextMessageRequestHandler.h"
#include "text_message/DeleteTextMessageRequestHandler.h"
#include "text_message/SetIssueAssigneesRequestHandler.h"
#include "text_message/SetIssueStatusRequestHandler.h"
#include "text_message/SetIssueTypeRequestHandler.h"
#include "text_message/SetMeetingDateTimeDurationRequestHandler.h"
#include "text_message/SetTextMessagePriorityRequestHandler.h"
#include "text_message/SetTextMessageTypeRequestHandler.h"
#include "text_message/SetTextMessageUserReactionRequestHandler.h"
#include "text_message/SetTextMessagesReadTimestampsRequestHandler.h"
#include "text_message/UpdateTextMessageRequestHandler.h"
#include "text_message/LatestTextMessagesInRoomRequestHandler.h"
#include "text_message/TextMessageBundleRequestHandler.h"
#include "text_message/TextMessageIdToLastModifiedRequestHandler.h"
#include "text_message/TextMessagePagesRequestHandler.h"
#include "text_message/TextMessageSummaryChecksumsRequestHandler.h"
#include "text_message/TextMessagesInRoomRequestHandler.h"
#include "text_message/TextMessagesRequestHandler.h"
#include "user/SearchUserRequestHandler.h"
#include "user/SetUserPictureRequestHandler.h"
#include "user/UserPictureRequestHandler.h"
#include "user/UserPicturesChecksumRequestHandler.h"
#include "user/UserThumbnailsRequestHandler.h"
#include "user/UsersByUserIdsRequestHandler.h"
#include "user_administration/CreateUserRequestHandler.h"
#include "user_administration/ForceUserToChangeItsPasswordRequestHandler.h"
#include "user_administration/SetUserAdminRoleRequestHandler.h"
#include "user_administration/SetUserNameRequestHandler.h"
#include "user_administration/SetUserPasswordRequestHandler.h"
#include "user_administration/SetUserProfileFieldsRequestHandler.h"
#include "user_administration/SetUserStatusRequestHandler.h"
#include "user_import/ImportUsersRequestHandler.h"

namespace network_message_processor_impl {

namespace {

using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;

using HandlerFactory = RequestHandler *(*)(const NetworkMessage &message);

// Unscoped on purpose of use: the rows below write the two names bare. HandlerAvailability has
// values of the same names, which this code always writes qualified, so the two sets are not mixed
// up.
enum Served { BeforeLogin, AfterLogin };

// One entry of the list. It is an aggregate that row() fills by position, so reordering the fields
// means reordering the braces there too.
struct HandlerRow
{
    // The lookup key. It has to be unique in the whole list, across both phases: a request type
    // cannot have one handler before login and another one after it.
    NetworkMessageType type;
    // A plain function pointer, so a row carries no state and can be used for any number of
    // messages. Each call allocates a new handler.
    HandlerFactory create;
    // Compared for equality, not as a minimum: a BeforeLogin request is not also served through
    // the after-login path.
    Served served;
};

// The message is of the handler's request class: its type says so.
template<typename Handler>
HandlerRow row(Served served)
{
    using Request = typename Handler::Request;
    // The key is read from a default-constructed request, so Handler must expose a Request alias
    // and that class must be default-constructible. Nobody writes the type by hand, so key and
    // cast target cannot drift apart. Two handlers naming the same Request class would produce the
    // same key and so count as a duplicate.
    return {Request().type(),
            [](const NetworkMessage &message) -> RequestHandler * {
                // The cast is unchecked, so it holds only because the row was found by
                // message.type(): an object reporting this type without being a Request would be
                // undefined behaviour. The lambda captures nothing, which is what lets it convert
                // to the HandlerFactory pointer; Handler and Request are fixed by the template,
                // giving each row its own function.
                return new Handler(static_cast<const Request &>(message));
            },
            served};
}

// Every request type with a handler: its class and whether it is served
// before login. A request served before login needs no permission rule;
// every other one needs its rule in PermissionChecker.cpp.
const QList<HandlerRow> &handlerRows()
{
    // Filled on the first call and not changed afterwards. The order of rows and the blank lines
    // between groups have no effect on lookup, which goes by type. To add a request, include its
    // handler's header and add one row here; without the row, both create functions return null
    // for it. The phase matters as much as the class: a row marked BeforeLogin is reachable only
    // through createStatelessRequestHandler, where the handler is given -1 as user id, and is
    // turned down by createRequestHandler.
    static const QList<HandlerRow> rows = {
        row<HandshakeRequestHandler>(BeforeLogin),
        row<TcpPingRequestHandler>(BeforeLogin),
        row<LoginRequestHandler>(BeforeLogin),
        row<InitConnectionRequestHandler>(BeforeLogin),
        row<IsUserNameAvailableRequestHandler>(BeforeLogin),
        row<UserSelfRegistrationRequirementsRequestHandler>(BeforeLogin),
        row<UserSelfRegistrationRequestHandler>(BeforeLogin),
        row<SendEmailAddressVerificationCodeRequestHandler>(BeforeLogin),
        row<CheckEmailAddressVerificationCodeRequestHandler>(BeforeLogin),

        row<LogoutRequestHandler>(AfterLogin),
        row<DeleteUserSessionRequestHandler>(AfterLogin),
        row<UserSessionInfosRequestHandler>(AfterLogin),
        row<SetUserSessionDiagnosticSettingsRequestHandler>(AfterLogin),
        row<SetVoIPDeviceTokenRequestHandler>(AfterLogin),
        row<SetPushNotificationEncryptionKeyRequestHandler>(AfterLogin),
        row<SetUserPushNotificationOptionsRequestHandler>(AfterLogin),
        row<RenewWebApiAccessTokenRequestHandler>(AfterLogin),

        row<CreateTextMessageRequestHandler>(AfterLogin),
        row<UpdateTextMessageRequestHandler>(AfterLogin),
        row<DeleteTextMessageRequestHandler>(AfterLogin),
        row<SetTextMessagesReadTimestampsRequestHandler>(AfterLogin),
        row<SetIssueAssigneesRequestHandler>(AfterLogin),
        row<SetTextMessageUserReactionRequestHandler>(AfterLogin),
        row<SetTextMessageTypeRequestHandler>(AfterLogin),
        row<SetTextMessagePriorityRequestHandler>(AfterLogin),
        row<SetIssueTypeRequestHandler>(AfterLogin),
        row<SetIssueStatusRequestHandler>(AfterLogin),
        row<SetMeetingDateTimeDurationRequestHandler>(AfterLogin),

        row<RoomsByRoomIdsRequestHandler>(AfterLogin),
        row<CreatePublicRoomRequestHandler>(AfterLogin),
        row<DeleteRoomRequestHandler>(AfterLogin),
        row<RenamePublicRoomRequestHandler>(AfterLogin),
        row<CreatePrivateRoomRequestHandler>(AfterLogin),
        row<SetRoomArchivedRequestHandler>(AfterLogin),
        row<SetPublicRoomModeratorRequestHandler>(AfterLogin),
        row<SetRoomPinnedRequestHandler>(AfterLogin),
        row<AddUserToPublicRoomRequestHandler>(AfterLogin),
        row<RemoveUserFromPublicRoomRequestHandler>(AfterLogin),
        row<SetRoomNotificationsMutedRequestHandler>(AfterLogin),
        row<ClearChatHistoryRequestHandler>(AfterLogin),

        row<TextMessageSummaryChecksumsRequestHandler>(AfterLogin),
        row<TextMessagePagesRequestHandler>(AfterLogin),
        row<TextMessageIdToLastModifiedRequestHandler>(AfterLogin),
        row<TextMessagesRequestHandler>(AfterLogin),
        row<LatestTextMessagesInRoomRequestHandler>(AfterLogin),
        row<TextMessagesInRoomRequestHandler>(AfterLogin),
        row<TextMessageBundleRequestHandler>(AfterLogin),

        row<SetAutoAddNewUsersToRoomRequestHandler>(AfterLogin),
        row<SetCanUsersSelfAddToRoomRequestHandler>(AfterLogin),
        row<SetCanUsersSelfRemoveFromRoomRequestHandler>(AfterLogin),
        row<ClonePublicRoomRequestHandler>(AfterLogin),
        row<AddUserToPublicRoomsRequestHandler>(AfterLogin),

        row<BasicGlobalPermissionsRequestHandler>(AfterLogin),
        row<SetBasicGlobalPermissionsRequestHandler>(AfterLogin),
        row<BasicPublicRoomPermissionsRequestHandler>(AfterLogin),
        row<SetBasicPublicRoomPermissionsRequestHandler>(AfterLogin),
        row<SetSpecificRoomPermissionsRequestHandler>(AfterLogin),
        row<SetPersonalGlobalPermissionsRequestHandler>(AfterLogin),
        row<SetPersonalRoomPermissionsRequestHandler>(AfterLogin),
        row<BasicPrivateRoomPermissionsRequestHandler>(AfterLogin),
        row<SetBasicPrivateRoomPermissionsRequestHandler>(AfterLogin),

        row<UsersToRoomsChartRequestHandler>(AfterLogin),

        row<SearchUserRequestHandler>(AfterLogin),
        row<UsersByUserIdsRequestHandler>(AfterLogin),
        row<UserPictureRequestHandler>(AfterLogin),
        row<UserPicturesChecksumRequestHandler>(AfterLogin),
        row<UserThumbnailsRequestHandler>(AfterLogin),
        row<SetUserPictureRequestHandler>(AfterLogin),

        row<CreateAttachmentRequestHandler>(AfterLogin),
        row<AttachmentsRequestHandler>(AfterLogin),
        row<RenameAttachmentRequestHandler>(AfterLogin),
        row<DeleteAttachmentRequestHandler>(AfterLogin),
        row<MoveAttachmentToAnotherTextMessageRequestHandler>(AfterLogin),
        row<SetAttachmentFileChecksumRequestHandler>(AfterLogin),
        row<UpdateAttachmentStateRequestHandler>(AfterLogin),
        row<AttachmentFileInfoRequestHandler>(AfterLogin),
        row<AttachmentSummaryChecksumsRequestHandler>(AfterLogin),
        row<AttachmentPagesRequestHandler>(AfterLogin),
        row<AttachmentIdToLastModifiedRequestHandler>(AfterLogin),
        row<AppendAttachmentChunkRequestHandler>(AfterLogin),
        row<AttachmentChunkRequestHandler>(AfterLogin),
        row<AttachmentThumbnailRequestHandler>(AfterLogin),
        row<SetAttachmentThumbnailRequestHandler>(AfterLogin),

        row<SetPresenceStatusRequestHandler>(AfterLogin),
        row<SetIdleStateRequestHandler>(AfterLogin),
        row<PresenceStatusesRequestHandler>(AfterLogin),
        row<PingTimesRequestHandler>(AfterLogin),
        row<PingScoresRequestHandler>(AfterLogin),

        row<CreateUserRequestHandler>(AfterLogin),
        row<SetUserNameRequestHandler>(AfterLogin),
        row<SetUserPasswordRequestHandler>(AfterLogin),
        row<SetUserProfileFieldsRequestHandler>(AfterLogin),
        row<SetUserAdminRoleRequestHandler>(AfterLogin),
        row<SetUserStatusRequestHandler>(AfterLogin),
        row<ForceUserToChangeItsPasswordRequestHandler>(AfterLogin),
        row<ImportUsersRequestHandler>(AfterLogin),

        row<ServerHealthRequestHandler>(AfterLogin),
        row<ServerCrashReportsRequestHandler>(AfterLogin),
        row<DeleteServerCrashReportsRequestHandler>(AfterLogin),
        row<SimulateServerCrashRequestHandler>(AfterLogin),
        row<ClearStorageCacheRequestHandler>(AfterLogin),

        row<UserSelfRegistrationOptionsRequestHandler>(AfterLogin),
        row<SetUserSelfRegistrationOptionsRequestHandler>(AfterLogin),
        row<SmtpServerOptionsRequestHandler>(AfterLogin),
        row<SetSmtpServerOptionsRequestHandler>(AfterLogin),
        row<ServerPushNotificationOptionsRequestHandler>(AfterLogin),
        row<SetServerPushNotificationOptionsRequestHandler>(AfterLogin),
        row<ServerSslOptionsRequestHandler>(AfterLogin),
        row<SetServerSslOptionsRequestHandler>(AfterLogin),
        row<DirectoryServerOptionsRequestHandler>(AfterLogin),
        row<SetDirectoryServerOptionsRequestHandler>(AfterLogin),
        row<TestPushNotificationRequestHandler>(AfterLogin),
        row<SendTestEmailRequestHandler>(AfterLogin),

        row<StartCallRequestHandler>(AfterLogin),
        row<AcceptCallRequestHandler>(AfterLogin),
        row<EndCallRequestHandler>(AfterLogin),

        row<SetUserIntercomSummaryRequestHandler>(AfterLogin),
        row<UserIntercomSummariesRequestHandler>(AfterLogin),
        row<SendNudgeRequestHandler>(AfterLogin),

        row<TransmitSvcVideoFrameRequestHandler>(AfterLogin),
        row<TransmitVideoFrameRequestHandler>(AfterLogin),
        row<SendScreenVideoFrameRequestHandler>(AfterLogin),
        row<KeyFrameForScreenSharingRequiredRequestHandler>(AfterLogin),
        row<SetRemoteControlEnabledRequestHandler>(AfterLogin),
    };
    // Returned by reference because findHandlerRow keeps the addresses of these elements for the
    // rest of the run. Changing the list after that could move the elements and leave the table
    // pointing at freed memory.
    return rows;
}

// Built once from the rows, found by indexing; a type entered twice stops
// the program at its first message.
const HandlerRow *findHandlerRow(NetworkMessageType type)
{
    // A function-local static, so the lambda runs once, on the first lookup, and C++ makes
    // concurrent first callers wait for it. handlerRows() finishes its own static inside this
    // initialiser, so the list is complete before the table and is destroyed after it.
    static const TypeIndexedTable<const HandlerRow *> table = [] {
        // Holds pointers rather than copies of the rows, which lets a type without a row be
        // reported as null.
        TypeIndexedTable<const HandlerRow *> rows;
        // The loop variable must stay a reference: with a copy, &row would be the address of a
        // local that is gone after each pass, and every table entry would dangle. Inside the loop
        // the name also hides the row() template.
        for (const HandlerRow &row : handlerRows())
            rows.insert(row.type, &row);
        // From here on the table is const and is only read.
        return rows;
    }();
    // Callers have to test the result for null before using it, since message types without a
    // handler are looked up here as well.
    return table.find(type);
}

// Shared core of the two public create functions, which differ in the phase they pass. The handler
// it returns is not ready for use: it knows its message but has not had init called, which is left
// to the caller because the values differ per phase.
RequestHandler *createHandler(const NetworkMessage &message, Served served)
{
    // The lookup ignores the phase, so a type listed for the other phase is still found here and
    // is turned down by the next line.
    const HandlerRow *row = findHandlerRow(message.type());
    // Reads as (row && row->served == served) ? create : null, so a missing row is never
    // dereferenced. For example, a login request asked for with AfterLogin finds its row, but
    // BeforeLogin differs from AfterLogin, so the result is null and no handler is constructed.
    return row && row->served == served ? row->create(message) : nullptr;
}

} // namespace

// Serves connections that have no logged-in user yet, which is why it takes neither a user id nor
// a session id. It returns null both for a type without a row and for one served only after login,
// such as a logout request; handlerAvailability tells the two cases apart.
RequestHandler *createStatelessRequestHandler(const NetworkMessage &message, CorvanServer *server,
                                              const QByteArray &connectionId)
{
    // Null must be checked before init, as it is the normal answer for a request that is not
    // allowed in this phase.
    RequestHandler *handler = createHandler(message, BeforeLogin);
    if (handler)
        handler->init(-1, server, connectionId, QByteArray());
    // The handler was allocated with new and is neither kept nor deleted here, so the caller has
    // to see to its lifetime.
    return handler;
}

// Counterpart for a logged-in user. Requests of the BeforeLogin rows get null here, the TCP ping
// included, so a caller that wants them served on a logged-in connection has to go to
// createStatelessRequestHandler. No permission rule is consulted: a non-null result says that a
// handler exists for this phase, not that this user may have the request carried out.
RequestHandler *createRequestHandler(const NetworkMessage &message, qint64 userId, const QByteArray &userSessionId,
                                     CorvanServer *server, const QByteArray &connectionId)
{
    // In the init call below, the connection id comes before the session id, the reverse of this
    // function's own parameter order. Both are QByteArray, so swapping them would compile without
    // a warning.
    RequestHandler *handler = createHandler(message, AfterLogin);
    if (handler)
        handler->init(userId, server, connectionId, userSessionId);
    // Either null or a handler that has already been through init; as in the function above, its
    // lifetime passes to the caller.
    return handler;
}

// Answers from the type alone, so it needs no message, user or connection and has no side effect
// beyond building the table if this is the first lookup. It can explain a null from the create
// functions: None means no row at all, while the other two values name the phase whose create
// function would accept the type.
HandlerAvailability handlerAvailability(NetworkMessageType type)
{
    // Uses the same table as createHandler, so the answer cannot disagree with what the create
    // functions do.
    const HandlerRow *row = findHandlerRow(type);
    if (!row)
        return HandlerAvailability::None;
    // Translates the file-local phase to the public enum. Whatever is not BeforeLogin is reported
    // as AfterLogin, which is exact while Served has two values; a third one would need its own
    // case here.
    return row->served == BeforeLogin ? HandlerAvailability::BeforeLogin : HandlerAvailability::AfterLogin;
}

} // namespace network_message_processor_impl
