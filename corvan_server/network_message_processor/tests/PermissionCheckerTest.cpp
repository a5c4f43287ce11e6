/*
 * Runs PermissionChecker::checkPermission() on one message and one requester at a time and
 * compares the verdict, the explanation and the logged lines with expected ones. fill() sets up
 * users, rooms, messages and attachments, small builders turn ids into client messages, and the
 * data functions pair those messages with a requester and an expected answer. The data is filled
 * anew for each row, so rows cannot influence one another, yet they share the ids and room
 * permissions set in fill(): a change there can alter why a row passes. A second pair of functions
 * covers rules that depend on the message type alone, feeding them a bare message that carries
 * nothing else.
 */
#include "EngineError.h"
#include "LogCapture.h"
#include "PermissionChecker.h"
#include "PermissionsFixture.h"
#include "ProcessorTestRequests.h"

#include "AttachmentDao.h"

#include "client_server_protocol/AppendAttachmentChunkRequest.h"
#include "client_server_protocol/AttachmentChecksumCalculationProgressBroadcast.h"
#include "client_server_protocol/NotifyScreenSharingFinishedCommand.h"
#include "client_server_protocol/SendNudgeRequest.h"
#include "client_server_protocol/SendScreenVideoFrameRequest.h"
#include "client_server_protocol/StartCallRequest.h"
#include "client_server_protocol/KeyFrameForScreenSharingRequiredRequest.h"
#include "client_server_protocol/RemoteUserInputEvent.h"
#include "client_server_protocol/SetRemoteControlEnabledRequest.h"
#include "client_server_protocol/TypingStateBroadcast.h"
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
#include "client_server_protocol/HandshakeRequest.h"
#include "client_server_protocol/LoginResponse.h"
#include "client_server_protocol/RenewWebApiAccessTokenRequest.h"
#include "client_server_protocol/SearchUserRequest.h"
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
#include "client_server_protocol/UdpPingRequest.h"
#include "client_server_protocol/UpdateTextMessageRequest.h"
#include "client_server_protocol/UserSessionInfosRequest.h"

#include <QDateTime>
#include <QDebug>
#include <QTest>

#include <memory>

using namespace client_server_protocol;
using network_message_processor_impl::PermissionChecker;
using MessagePointer = std::shared_ptr<const NetworkMessage>;
// Lets a shared pointer to a message travel through QVariant, which addColumn() and QFETCH need.
// The macro has to stand in the global namespace, after the alias it names and before the first
// use as a column type.
Q_DECLARE_METATYPE(MessagePointer)

namespace {

// Users: 1 active administrator, 2 and 4 members of the public room 10,
// where nobody may create issues, 3 a suspended administrator.
// Messages in room 10: 100 a regular one of user 2, 101 an issue of user 4;
// attachments 200 on message 100 and 201 on message 101.
// Public room 11: user 2 its one moderator, user 4 a member.
// Public room 12, where nobody sends files but anybody may attach them to
// his own messages, and nobody reacts in the main thread: users 2 and 4
// members; messages of user 2 with text 20 s old (120), with text 10 s old
// (121) and without text (122).
// Public room 13: user 2 and 4 members, one old message of user 2 (130).
constexpr qint64 Admin = 1;
constexpr qint64 Author = 2;
constexpr qint64 SuspendedAdmin = 3;
constexpr qint64 Member = 4;
// fill() never adds this user. As the subject of a request he brings out the errors for a missing
// user; as the requester he shows which rules need no known user at all.
constexpr qint64 Stranger = 88;
constexpr qint64 MemberRoom = 10;
constexpr qint64 ModeratedRoom = 11;
constexpr qint64 NoFilesRoom = 12;
constexpr qint64 QuietRoom = 13;
// Like MissingMessage and MissingAttachment below, an id that fill() never stores. Giving it to a
// real record would break the rows that expect a "not found" or "not a member" answer.
constexpr qint64 MissingRoom = 66;
constexpr qint64 OwnMessage = 100;
constexpr qint64 OthersIssue = 101;
constexpr qint64 OlderMessage = 120;
constexpr qint64 RecentMessage = 121;
constexpr qint64 EmptyMessage = 122;
constexpr qint64 OnlyMessage = 130;
// This and the next are two more messages of user 2 in room 13: 131 has text and is 1 s old, 132
// has no text and is 10 minutes old. 133 is a message without text by user 4 in room 11, where
// user 2 is the moderator.
constexpr qint64 QuietRecentMessage = 131;
constexpr qint64 QuietEmptyMessage = 132;
constexpr qint64 MembersEmptyMessage = 133;
constexpr qint64 MissingMessage = 77;
constexpr qint64 OwnAttachment = 200;
constexpr qint64 OthersAttachment = 201;
constexpr qint64 MissingAttachment = 99;

// Stores a regular message of a chosen age straight through the DAO. The age matters to the
// attachment rules, which treat a message younger than 15 s differently from an older one, and an
// empty text matters to them as well.
void addMessage(PermissionsFixture &f, qint64 textMessageId, qint64 roomId, const QString &text, qint64 ageMillis,
                qint64 authorUserId = Author)
{
    // The clock is read when the row is filled, and the checker runs a moment later, so messages
    // are slightly older by then. The 10 s message has 5 s left before it would count as old, and
    // the 20 s one is already 5 s past the limit; ages closer to 15 s would make the rows depend
    // on the speed of the machine.
    const qint64 created = QDateTime::currentMSecsSinceEpoch() - ageMillis;
    f.storage->textMessageDao()->insertTextMessage(TextMessage(textMessageId, authorUserId, roomId, 0,
                                                               TextMessageType::Regular, TextMarkupType::TextPlain,
                                                               text, TextMessageProperties(), created, created));
}

// The room is fixed to MemberRoom, so textMessageId has to be a message of that room, as 100 and
// 101 are. For a message elsewhere the attachment and its message would name different rooms.
void addAttachment(PermissionsFixture &f, qint64 attachmentId, qint64 textMessageId)
{
    f.storage->attachmentDao()->insertAttachment(Attachment(attachmentId, textMessageId, MemberRoom, AttachmentState::ReadyForDownloadFromServerToClient,
                                                            QStringLiteral("file.txt"), 10, QByteArray(),
                                                            AttachmentProperties(), 1000, 1000));
}

// Users and rooms are stored before the memberships and messages that refer to them, and messages
// before their attachments. A new record should keep to this order.
void fill(PermissionsFixture &f)
{
    // Neither administrator is made a member of any room. Many denied rows rely on this: they show
    // that the administrator role alone does not open a room's messages or attachments, and they
    // would turn into granted ones if he were added.
    f.addAdmin(Admin);
    f.addUser(Author);
    f.addAdmin(SuspendedAdmin, UserStatus::Suspended);
    f.addUser(Member);
    f.addRoom(MemberRoom, RoomType::Public, permissions_text::room(QStringLiteral("canCreateIssues=D")));
    f.addMember(Author, MemberRoom);
    f.addMember(Member, MemberRoom);
    f.addTextMessage(OwnMessage, Author, MemberRoom);
    f.addTextMessage(OthersIssue, Member, MemberRoom, 0, TextMessageType::Issue);
    addAttachment(f, OwnAttachment, OwnMessage);
    addAttachment(f, OthersAttachment, OthersIssue);
    // Author moderates this room but is a plain member of MemberRoom. The room rules below use the
    // two as a pair: the same request from the same user is granted here and denied there, so only
    // the moderator right can explain the difference.
    f.addRoom(ModeratedRoom);
    f.addModerator(Author, ModeratedRoom);
    f.addMember(Member, ModeratedRoom);
    // The adjacent literals join into one text, so the space at the end of the first two keeps the
    // entries apart. Sending files is refused while attaching to one's own messages is granted,
    // which makes the answer reveal which of the two rights the checker consulted.
    f.addRoom(NoFilesRoom, RoomType::Public,
              permissions_text::room(QStringLiteral("canSendFilesIntoRoomInMainThread=D "
                                                    "canAttachOrDeleteFilesInOwnTextMessagesInMainThread=G "
                                                    "canReactToTextMessagesWithEmojiInMainThread=D")));
    f.addMember(Author, NoFilesRoom);
    f.addMember(Member, NoFilesRoom);
    addMessage(f, OlderMessage, NoFilesRoom, QStringLiteral("text"), 20000);
    addMessage(f, RecentMessage, NoFilesRoom, QStringLiteral("text"), 10000);
    addMessage(f, EmptyMessage, NoFilesRoom, QString(), 600000);
    f.addRoom(QuietRoom);
    f.addMember(Author, QuietRoom);
    f.addMember(Member, QuietRoom);
    addMessage(f, OnlyMessage, QuietRoom, QStringLiteral("text"), 600000);
    addMessage(f, QuietRecentMessage, QuietRoom, QStringLiteral("text"), 1000);
    addMessage(f, QuietEmptyMessage, QuietRoom, QString(), 600000);
    addMessage(f, MembersEmptyMessage, ModeratedRoom, QString(), 600000, Member);
}

// The request a client sends with these arguments after the request id.
template<typename Message, typename... Values>
MessagePointer sent(const Values &...values)
{
    // The 1 is the request id, put before the values. The template takes each value's type as
    // written at the call, which is why callers spell out qint64(0) or qint32(20): a bare 0 would
    // be passed on as an int.
    return processor_test_requests::clientRequestOf<Message>(1, values...);
}

MessagePointer stateOf(qint64 attachmentId)
{
    return sent<UpdateAttachmentStateRequest>(attachmentId,
                                              qint8(AttachmentState::UploadFromClientToServerInProgress));
}

MessagePointer checksumOf(qint64 attachmentId)
{
    // The checksum bytes are filler. The rows vary the attachment id alone, since the verdict
    // turns on who wrote the message the attachment belongs to.
    return sent<SetAttachmentFileChecksumRequest>(attachmentId, QByteArray(20, 'c'));
}

MessagePointer latestIn(qint64 roomId)
{
    return sent<LatestTextMessagesInRoomRequest>(roomId, qint64(0), qint32(20));
}

MessagePointer pageOf(qint64 roomId)
{
    return sent<TextMessagesInRoomRequest>(roomId, qint64(0), qint32(20), false);
}

MessagePointer clearHistoryOf(qint64 roomId)
{
    return sent<ClearChatHistoryRequest>(roomId, qint64(1000), qint64(0), qint64(0));
}

// An empty text stands for a message made of files alone, which needs the file right besides the
// right to post.
MessagePointer createTextMessage(qint64 roomId, const QString &text, TextMessageType type = TextMessageType::Regular)
{
    return std::make_shared<CreateTextMessageRequest>(1, roomId, 0, type, TextMarkupType::TextPlain, text,
                                                      QByteArray());
}

// A textMessageId of -1 means the requester's own last message in the room rather than a stored
// id. The error for a requester who has written none there names -1 too.
MessagePointer createAttachment(qint64 roomId, qint64 textMessageId)
{
    return std::make_shared<CreateAttachmentRequest>(1, roomId, textMessageId, QStringLiteral("a.txt"), 10);
}

MessagePointer textMessageType(qint64 textMessageId, TextMessageType type)
{
    return sent<SetTextMessageTypeRequest>(textMessageId, qint16(type.value()));
}

MessagePointer meetingTime(qint64 textMessageId)
{
    return sent<SetMeetingDateTimeDurationRequest>(textMessageId, QByteArray(16, 0));
}

// The default branch builds a status request, so a type without a case of its own would silently
// be tested as SetIssueStatusRequest. A type added to the loop in checkPermission_data() needs its
// case here.
MessagePointer issueProperty(NetworkMessageType type, qint64 textMessageId)
{
    switch (type.value()) {
    case NetworkMessageType::SetIssueAssigneesRequest:
        return sent<SetIssueAssigneesRequest>(textMessageId, QList<qint64>{Author});
    case NetworkMessageType::SetTextMessagePriorityRequest:
        return sent<SetTextMessagePriorityRequest>(textMessageId, qint8(1));
    case NetworkMessageType::SetIssueTypeRequest:
        return sent<SetIssueTypeRequest>(textMessageId, qint8(2));
    default:
        return sent<SetIssueStatusRequest>(textMessageId, qint8(2));
    }
}

// The text is never empty, so the type is what decides between the rows: the stored message 100 is
// Regular, and asking for another type makes the edit a change of type as well.
MessagePointer update(qint64 textMessageId, TextMessageType type)
{
    return std::make_shared<UpdateTextMessageRequest>(1, textMessageId, type, TextMarkupType::TextPlain,
                                                      QStringLiteral("edited"), QByteArray());
}

// A broadcast or command as a client writes it: these arguments alone.
template<typename Message, typename... Values>
MessagePointer broadcast(const Values &...values)
{
    // The fold over the comma operator appends the values from left to right, so the order at the
    // call is the order in the argument list. No request id is put in front, unlike in sent();
    // adding one would shift each value by one place.
    ArgList args;
    (processor_test_requests::appendArg(args, values), ...);
    return processor_test_requests::clientRequest<Message>(args);
}

// Calls the message's constructor directly, so a request has to be given its request id, the
// leading 1 in the rows. A braced list cannot be deduced as a template argument, hence the
// spelled-out QList<qint64>{} and FlatSet<qint64>{...} at the calls.
template<typename Message, typename... Args>
MessagePointer make(Args... args)
{
    return std::make_shared<Message>(args...);
}

// A message of any type, for the rules that read nothing but the type.
class TypeOnly : public NetworkMessage
{
public:
    // The object is not an instance of the concrete class its type stands for. A rule that casts
    // the message to that class and reads a field must therefore be tested with a real message and
    // not with this one.
    explicit TypeOnly(NetworkMessageType type) : NetworkMessage(type, false) {}
    ArgList toArgs() const override { return ArgList(); }
    QString toString() const override { return type().name(); }
};

// The expected text comes from EngineError with the id filled in, as in the helpers below, so a
// row asks for the error about that very record and not just for some error.
QString userNotFound(qint64 userId)
{
    return EngineError::userNotFoundByUserId(userId);
}

// A text as the logging stream writes it: quoted, with escapes.
QString logged(const QString &text)
{
    // QDebug puts a space after the value it writes, and trimmed() takes it off again. Spaces
    // inside the text survive, since the quotes enclose them. The temporary QDebug is gone at the
    // end of its statement, before the line is read.
    QString line;
    QDebug(&line) << text;
    return line.trimmed();
}

const QString NotOwnMessage = QStringLiteral("Requester is not the owner of this text message");
const QString NotModerator = QStringLiteral("Moderator or admin rights required");
// Deleting or clearing a public room one does not moderate is expected to give this text, while
// the other moderator rules give NotModerator. The explanations are compared exactly, so the two
// are not interchangeable.
const QString NotPublicModerator = QStringLiteral("Unhandled RoomType:Public");

// User first, room second. Both are qint64, so swapped arguments would compile and show up only as
// a differing explanation.
QString notMember(qint64 userId, qint64 roomId)
{
    return EngineError::userToRoomRelationNotFound(userId, roomId);
}

QString attachmentNotFound(qint64 attachmentId)
{
    return EngineError::attachmentNotFoundByAttachmentId(attachmentId);
}

QString roomNotFound(qint64 roomId)
{
    return EngineError::roomNotFoundByRoomId(roomId);
}

QString textMessageNotFound(qint64 textMessageId)
{
    return EngineError::textMessageNotFoundByTextMessageId(textMessageId);
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data: the data slot builds the
// table first, then the test slot runs once for each row. The helpers granted() and denied() are
// not slots, so they are not run as tests.
class PermissionCheckerTest : public QObject
{
    Q_OBJECT

private:
    // Expects an empty explanation and, unless a log is given, a silent check. The values are
    // streamed in the order in which checkPermission_data() declares its columns, and both helpers
    // have to follow a change of that order.
    static void granted(const char *name, const MessagePointer &message, qint64 requester,
                        const QStringList &log = {})
    {
        QTest::newRow(name) << message << requester << true << QString() << log;
    }
    // Leaving out the explanation does not mean that any text will do: the row then expects an
    // empty one, because checkPermission() compares it every time. The same holds for the log, so
    // a stray warning fails a row that lists none.
    static void denied(const char *name, const MessagePointer &message, qint64 requester,
                       const QString &explanation = {}, const QStringList &log = {})
    {
        QTest::newRow(name) << message << requester << false << explanation << log;
    }

private slots:
    // Each rule is fed its message's own values: a row shows the answer that
    // a value taken from the wrong field, a swapped argument or the wrong
    // watcher would change.
    void checkPermission_data()
    {
        // The column names and types have to match the QFETCH lines in checkPermission(). A
        // mismatch is found when the test runs, not when it is compiled.
        QTest::addColumn<MessagePointer>("message");
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<bool>("isGranted");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QStringList>("log");

        granted("delete own message", make<DeleteTextMessageRequest>(1, OwnMessage), Author);
        denied("delete a missing message", make<DeleteTextMessageRequest>(1, MissingMessage), Author,
               textMessageNotFound(MissingMessage));

        granted("own message into a meeting", textMessageType(OwnMessage, TextMessageType::Meeting), Author);
        // Ownership is not enough here. Message 100 lies in room 10, whose permissions contain
        // canCreateIssues=D, so its author may turn it into a meeting, as the row above shows, but
        // not into an issue. This refusal comes without an explanation.
        denied("own message into an issue where issues are refused",
               textMessageType(OwnMessage, TextMessageType::Issue), Author);
        // Message 100 is a regular one and still takes a meeting time, so the rule looks at who
        // wrote the message and not at its type.
        granted("meeting time of own message", meetingTime(OwnMessage), Author);
        denied("meeting time of another's issue", meetingTime(OthersIssue), Author,
               QStringLiteral("Requester is not the owner of this text message"));

        // These four need no ownership: Author is allowed to change issue 101, which Member wrote.
        // The room's refusal of new issues does not matter either, since nothing is being created.
        for (NetworkMessageType type : {NetworkMessageType::SetIssueAssigneesRequest,
                                        NetworkMessageType::SetTextMessagePriorityRequest,
                                        NetworkMessageType::SetIssueTypeRequest,
                                        NetworkMessageType::SetIssueStatusRequest}) {
            // The joined row name is a temporary that lives until the call returns. That is long
            // enough, because Qt Test keeps its own copy of the name.
            const QByteArray name = type.name().toUtf8();
            granted((name + " of another's issue").constData(), issueProperty(type, OthersIssue), Author);
            denied((name + " of a missing message").constData(), issueProperty(type, MissingMessage), Author,
                   textMessageNotFound(MissingMessage));
        }

        granted("edit keeping the type", update(OwnMessage, TextMessageType::Regular), Author);
        granted("edit into a meeting", update(OwnMessage, TextMessageType::Meeting), Author);
        // A change of type in an edit is held to the same right as creating that type, so the edit
        // cannot be used to get an issue into room 10. With the type kept, or changed to a
        // meeting, being the author suffices.
        denied("edit into an issue where issues are refused", update(OwnMessage, TextMessageType::Issue), Author);
        denied("edit of another's message", update(OwnMessage, TextMessageType::Regular), Member,
               QStringLiteral("Requester is not the owner of this text message"));
        denied("edit of a missing message", update(MissingMessage, TextMessageType::Regular), Author,
               textMessageNotFound(MissingMessage));

        granted("own password", make<SetUserPasswordRequest>(1, Author, QString(), QStringLiteral("new")), Author);
        denied("another's password", make<SetUserPasswordRequest>(1, Member, QString(), QStringLiteral("new")),
               Author);
        granted("own profile", make<SetUserProfileFieldsRequest>(1, Author, UserProperties()), Author);
        // The requester is an active administrator, so a lack of rights cannot be the cause and
        // the refusal must come from the missing user. The picture and status rows for a missing
        // user work the same way.
        denied("profile of a missing user", make<SetUserProfileFieldsRequest>(1, Stranger, UserProperties()),
               Admin, userNotFound(Stranger));
        granted("own picture", make<SetUserPictureRequest>(1, Author, QByteArray(), UserPictureProperties()),
                Author);
        denied("picture of a missing user",
               make<SetUserPictureRequest>(1, Stranger, QByteArray(), UserPictureProperties()), Admin,
               userNotFound(Stranger));

        granted("administrator role for another", make<SetUserAdminRoleRequest>(1, Author, true), Admin);
        // Being an active administrator does not help with one's own role, and the same goes for
        // one's own status below. A plain user is refused without an explanation, which tells the
        // two refusals apart.
        denied("administrator role for oneself", make<SetUserAdminRoleRequest>(1, Admin, false), Admin,
               QStringLiteral("You can't enable or disable the admin role for yourself."));
        denied("administrator role from a plain user", make<SetUserAdminRoleRequest>(1, Member, true), Author);
        granted("suspending another", make<SetUserStatusRequest>(1, Author, UserStatus::Suspended), Admin);
        denied("suspending oneself", make<SetUserStatusRequest>(1, Admin, UserStatus::Suspended), Admin,
               QStringLiteral("You can't set user status for yourself."));
        denied("status of a missing user", make<SetUserStatusRequest>(1, Stranger, UserStatus::Active), Admin,
               userNotFound(Stranger));

        granted("search", make<SearchUserRequest>(1, QStringLiteral("user")), Author);
        // The suspended account is an administrator's, which shows that the role does not make up
        // for the status. The wording differs slightly from the one expected for creating a public
        // room, and both are compared letter by letter.
        denied("search by a suspended user", make<SearchUserRequest>(1, QStringLiteral("user")), SuspendedAdmin,
               QStringLiteral("UserStatus must be active."));
        granted("own web token", make<RenewWebApiAccessTokenRequest>(1, Author, -1), Author);
        denied("another's web token", make<RenewWebApiAccessTokenRequest>(1, Member, -1), Author);

        granted("own session list", make<UserSessionInfosRequest>(1, Author), Author);
        denied("another's session list", make<UserSessionInfosRequest>(1, Member), Author);
        // Here the administrator role counts even while suspended, unlike in typeOnlyRules(),
        // where the same user is refused. A check of the status added to this rule would break the
        // row.
        granted("another's session list to a suspended administrator", make<UserSessionInfosRequest>(1, Member),
                SuspendedAdmin);
        denied("another's session list to an unknown requester", make<UserSessionInfosRequest>(1, Member),
               Stranger);

        // Attachments: the attachment named, and for a move the message too.
        granted("upload state of own attachment", stateOf(OwnAttachment), Author);
        // The owner is found through the message: attachment 201 hangs on message 101, which
        // Member wrote, so Author is refused although he belongs to the room.
        denied("upload state of another's attachment", stateOf(OthersAttachment), Author, NotOwnMessage);
        denied("upload state of a missing attachment", stateOf(MissingAttachment), Author,
               attachmentNotFound(MissingAttachment));
        granted("checksum of own attachment", checksumOf(OwnAttachment), Author);
        denied("checksum of another's attachment", checksumOf(OthersAttachment), Author, NotOwnMessage);
        granted("rename own attachment", sent<RenameAttachmentRequest>(OwnAttachment, QStringLiteral("b.txt")), Author);
        // Renaming has an explanation of its own that speaks of the attachment's owner, so
        // NotOwnMessage would not match here.
        denied("rename another's attachment", sent<RenameAttachmentRequest>(OthersAttachment, QStringLiteral("b")),
               Author, QStringLiteral("The requester user is not the owner of this attachment"));
        granted("delete own attachment", make<DeleteAttachmentRequest>(1, OwnAttachment), Author);
        denied("delete a missing attachment", make<DeleteAttachmentRequest>(1, MissingAttachment), Author,
               attachmentNotFound(MissingAttachment));
        // The target, message 120, lies in room 12, where sending files is refused but attaching
        // to one's own messages is granted. It has text and is 20 s old, so it counts as an
        // existing message, and Author wrote both messages involved.
        granted("move an attachment", sent<MoveAttachmentToAnotherTextMessageRequest>(OwnAttachment, OlderMessage),
                Author);
        denied("move into another's message",
               sent<MoveAttachmentToAnotherTextMessageRequest>(OwnAttachment, OthersIssue), Author);

        // Reading and writing an attachment's files: a member of its room
        // reads them, its message's author writes them.
        granted("chunk of an attachment in a member's room", sent<AttachmentChunkRequest>(OthersAttachment, qint64(0)),
                Author);
        denied("chunk of an attachment in another room", sent<AttachmentChunkRequest>(OwnAttachment, qint64(0)),
               Admin, notMember(Admin, MemberRoom));
        denied("chunk of a missing attachment", sent<AttachmentChunkRequest>(MissingAttachment, qint64(0)), Author,
               attachmentNotFound(MissingAttachment));
        granted("thumbnail in a member's room", sent<AttachmentThumbnailRequest>(OthersAttachment), Author);
        denied("thumbnail in another room", sent<AttachmentThumbnailRequest>(OwnAttachment), Admin,
               notMember(Admin, MemberRoom));
        granted("file information in a member's room", sent<AttachmentFileInfoRequest>(OthersAttachment), Author);
        denied("file information in another room", sent<AttachmentFileInfoRequest>(OwnAttachment), Admin,
               notMember(Admin, MemberRoom));
        granted("records in a member's room", make<AttachmentsRequest>(1, FlatSet<qint64>{OwnAttachment, OthersAttachment}),
                Member);
        // Both attachments lie in room 10, to which the administrator does not belong, so
        // whichever is looked at first leads to the same refusal.
        denied("records of which one is in another room",
               make<AttachmentsRequest>(1, FlatSet<qint64>{OwnAttachment, OthersAttachment}), Admin,
               notMember(Admin, MemberRoom));
        granted("chunk of own attachment", sent<AppendAttachmentChunkRequest>(OwnAttachment, qint64(0), QByteArray("x")),
                Author);
        denied("chunk of another's attachment",
               sent<AppendAttachmentChunkRequest>(OthersAttachment, qint64(0), QByteArray("x")), Author, NotOwnMessage);
        granted("thumbnail of own attachment", sent<SetAttachmentThumbnailRequest>(OwnAttachment, QByteArray("p")),
                Author);
        denied("thumbnail of another's attachment",
               sent<SetAttachmentThumbnailRequest>(OthersAttachment, QByteArray("p")), Author, NotOwnMessage);
        granted("attachment pages of a member's room", sent<AttachmentPagesRequest>(MemberRoom), Member);
        denied("attachment pages of another room", sent<AttachmentPagesRequest>(MemberRoom), Admin,
               notMember(Admin, MemberRoom));
        granted("attachment change times of a member's room",
                sent<AttachmentIdToLastModifiedRequest>(MemberRoom, qint64(1), qint64(9)), Member);
        denied("attachment change times of another room",
               sent<AttachmentIdToLastModifiedRequest>(MemberRoom, qint64(1), qint64(9)), Admin,
               notMember(Admin, MemberRoom));

        // Reading a room.
        granted("latest messages of a member's room", latestIn(MemberRoom), Author);
        denied("latest messages of another room", latestIn(ModeratedRoom), SuspendedAdmin,
               notMember(SuspendedAdmin, ModeratedRoom));
        granted("page of a member's room", pageOf(MemberRoom), Member);
        // A missing room gives the same answer as a room one is not in, because the membership is
        // what is looked up. Cloning a missing room, further down, reports the room itself as not
        // found.
        denied("page of a missing room", pageOf(MissingRoom), Member, notMember(Member, MissingRoom));
        // A reaction is read in the message's room, not in one the request names.
        granted("react in a member's room", sent<SetTextMessageUserReactionRequest>(OnlyMessage, QStringLiteral("+")),
                Member);
        denied("react in another room", sent<SetTextMessageUserReactionRequest>(OnlyMessage, QStringLiteral("+")),
               Admin, notMember(Admin, QuietRoom));
        denied("react to a missing message",
               sent<SetTextMessageUserReactionRequest>(MissingMessage, QStringLiteral("+")), Member,
               textMessageNotFound(MissingMessage));
        // The room's reaction right decides as well; taking one's reaction
        // back needs none.
        denied("react where reactions are refused",
               sent<SetTextMessageUserReactionRequest>(OlderMessage, QStringLiteral("+")), Member);
        granted("reaction taken back where reactions are refused",
                sent<SetTextMessageUserReactionRequest>(OlderMessage, QString()), Member);
        // Read marks need the read right in the room of every listed
        // message; the handler skips missing ones.
        granted("read marks in members' rooms",
                make<SetTextMessagesReadTimestampsRequest>(1, QList<qint64>{OnlyMessage, OwnMessage}, QList<qint64>{}),
                Member);
        granted("read marks with a missing message",
                make<SetTextMessagesReadTimestampsRequest>(1, QList<qint64>{MissingMessage, OnlyMessage},
                                                           QList<qint64>{}),
                Member);
        // The missing message comes first on purpose of the order: it must be passed over without
        // ending the check, so that the message of room 13 after it still leads to the refusal.
        denied("read marks in another room",
               make<SetTextMessagesReadTimestampsRequest>(1, QList<qint64>{MissingMessage, OnlyMessage},
                                                          QList<qint64>{}),
               Admin, notMember(Admin, QuietRoom));
        granted("page checksums of a member's room", sent<TextMessagePagesRequest>(MemberRoom), Member);
        denied("page checksums of a room, administrator", sent<TextMessagePagesRequest>(MemberRoom), Admin,
               notMember(Admin, MemberRoom));
        granted("change times of a member's room", sent<TextMessageIdToLastModifiedRequest>(MemberRoom, qint64(1),
                                                                                            qint64(9)),
                Member);
        denied("change times of a missing room",
               sent<TextMessageIdToLastModifiedRequest>(MissingRoom, qint64(1), qint64(9)), Member,
               notMember(Member, MissingRoom));

        // Rooms.
        granted("create a public room", sent<CreatePublicRoomRequest>(QStringLiteral("new")), Author);
        denied("create a public room, suspended", sent<CreatePublicRoomRequest>(QStringLiteral("new")),
               SuspendedAdmin, QStringLiteral("User status must be active."));
        granted("delete a moderated room", sent<DeleteRoomRequest>(ModeratedRoom), Author);
        denied("delete another room", sent<DeleteRoomRequest>(MemberRoom), Author, NotPublicModerator);
        granted("clear a moderated room", clearHistoryOf(ModeratedRoom), Author);
        denied("clear another room", clearHistoryOf(MemberRoom), Author, NotPublicModerator);
        granted("rename a moderated room", sent<RenamePublicRoomRequest>(ModeratedRoom, QStringLiteral("x")), Author);
        denied("rename another room", sent<RenamePublicRoomRequest>(MemberRoom, QStringLiteral("x")), Author, NotModerator);
        granted("specific permissions of a moderated room",
                make<SetSpecificRoomPermissionsRequest>(1, ModeratedRoom, RoomPermissions()), Author);
        denied("specific permissions of another room",
               make<SetSpecificRoomPermissionsRequest>(1, MemberRoom, RoomPermissions()), Author, NotModerator);
        // The user comes before the room here, while SetPublicRoomModeratorRequest below takes the
        // room first. Both are plain qint64 values, so the compiler does not notice a swap.
        granted("personal permissions of a member of a moderated room",
                make<SetPersonalRoomPermissionsRequest>(1, Member, ModeratedRoom, RoomPermissions()), Author);
        denied("own personal permissions in another room",
               make<SetPersonalRoomPermissionsRequest>(1, Author, MemberRoom, RoomPermissions()), Author, NotModerator);
        granted("auto-add to a moderated room", sent<SetAutoAddNewUsersToRoomRequest>(ModeratedRoom, true), Author);
        denied("auto-add to another room", sent<SetAutoAddNewUsersToRoomRequest>(MemberRoom, true), Author, NotModerator);
        granted("self-add to a moderated room", sent<SetCanUsersSelfAddToRoomRequest>(ModeratedRoom, true), Author);
        denied("self-add to another room", sent<SetCanUsersSelfAddToRoomRequest>(MemberRoom, true), Author, NotModerator);
        granted("self-removal from a moderated room", sent<SetCanUsersSelfRemoveFromRoomRequest>(ModeratedRoom, true),
                Author);
        denied("self-removal from another room", sent<SetCanUsersSelfRemoveFromRoomRequest>(MemberRoom, true), Author, NotModerator);
        // Author is only a plain member of room 10, so cloning does not ask for moderator rights
        // in the source room.
        granted("clone a room", sent<ClonePublicRoomRequest>(MemberRoom, QStringLiteral("copy")), Author);
        denied("clone a missing room", sent<ClonePublicRoomRequest>(MissingRoom, QStringLiteral("copy")), Author,
               roomNotFound(MissingRoom));
        granted("private room with a user", sent<CreatePrivateRoomRequest>(Member), Author);
        denied("private room with oneself", sent<CreatePrivateRoomRequest>(Author), Author,
               QStringLiteral("Private chat with yourself"));
        granted("archive a member's room", sent<SetRoomArchivedRequest>(MemberRoom, true), Member);
        // For archiving, pinning and muting, the membership error goes to the log as a critical
        // line while the explanation stays empty. The {} keeps the place of the explanation so
        // that the log can follow.
        denied("archive another room", sent<SetRoomArchivedRequest>(QuietRoom, true), Admin, {},
               {QStringLiteral("critical ") + notMember(Admin, QuietRoom)});
        granted("pin a member's room", sent<SetRoomPinnedRequest>(MemberRoom, true), Member);
        denied("pin another room", sent<SetRoomPinnedRequest>(QuietRoom, true), Admin, {},
               {QStringLiteral("critical ") + notMember(Admin, QuietRoom)});
        granted("mute a member's room", sent<SetRoomNotificationsMutedRequest>(MemberRoom, true), Member);
        denied("mute another room", sent<SetRoomNotificationsMutedRequest>(QuietRoom, true), Admin, {},
               {QStringLiteral("critical ") + notMember(Admin, QuietRoom)});
        granted("make a member moderator", sent<SetPublicRoomModeratorRequest>(ModeratedRoom, Member, true), Author);
        // Author is the one moderator of room 11, so stepping down would leave the room without
        // any. A second moderator added in fill() would take away the reason for this refusal.
        denied("the last moderator steps down", sent<SetPublicRoomModeratorRequest>(ModeratedRoom, Author, false),
               Author, QStringLiteral("Cannot disable the last moderator in this room."));
        // The administrator serves as the user to add because he exists and is not yet in the
        // room.
        granted("add a user to a moderated room", sent<AddUserToPublicRoomRequest>(Admin, ModeratedRoom), Author);
        denied("add a missing user", sent<AddUserToPublicRoomRequest>(Stranger, ModeratedRoom), Author,
               QStringLiteral("User is not exists"));
        granted("add a user to moderated rooms", sent<AddUserToPublicRoomsRequest>(Admin, QList<qint64>{ModeratedRoom}),
                Author);
        denied("add a missing user to rooms",
               sent<AddUserToPublicRoomsRequest>(Stranger, QList<qint64>{ModeratedRoom}), Author,
               QStringLiteral("User is not exists"));
        granted("remove a member from a moderated room", sent<RemoveUserFromPublicRoomRequest>(Member, ModeratedRoom),
                Author);
        denied("remove a member from another room", sent<RemoveUserFromPublicRoomRequest>(Member, MemberRoom), Author);

        // A message needs the right to post its type; one without text the
        // file right as well, checked first.
        granted("message with text where files are refused", createTextMessage(NoFilesRoom, QStringLiteral("hi")),
                Author);
        // Room 12 refuses files in the main thread, so a message without text fails there, while
        // the row above passes because its text makes the posting right sufficient. In room 13,
        // with no special permissions, the same empty message is granted.
        denied("message of files alone where files are refused", createTextMessage(NoFilesRoom, QString()), Author);
        granted("message of files alone", createTextMessage(QuietRoom, QString()), Author);
        denied("issue where issues are refused", createTextMessage(MemberRoom, QStringLiteral("hi"), TextMessageType::Issue),
               Author);
        // Posting to a missing room is refused without an explanation, unlike reading one, which
        // reports the missing membership.
        denied("message in a missing room", createTextMessage(MissingRoom, QStringLiteral("hi")), Author);

        // An attachment of a message without text or younger than 15 s
        // belongs to a new message, whose file right is refused here; an
        // older message with text takes it as an existing one.
        granted("attachment to an older message", createAttachment(NoFilesRoom, OlderMessage), Author);
        // Message 121 has text but is 10 s old, below the 15 s limit, so the right for sending
        // files decides, and room 12 refuses it. Message 120 in the row above is 20 s old and
        // falls under the right to attach to own messages, which is granted.
        denied("attachment to a recent message", createAttachment(NoFilesRoom, RecentMessage), Author);
        // Message 122 is 10 minutes old, far past the limit, and still counts as new because it
        // has no text. Either condition is enough by itself.
        denied("attachment to a message without text", createAttachment(NoFilesRoom, EmptyMessage), Author);
        denied("attachment to a missing message", createAttachment(NoFilesRoom, MissingMessage), Author,
               textMessageNotFound(MissingMessage));
        granted("attachment to one's last message", createAttachment(QuietRoom, -1), Author);
        // Only the author adds files as to a new message; others need the
        // right to add to an existing one, a moderator's or an
        // administrator's.
        granted("attachment to own recent message", createAttachment(QuietRoom, QuietRecentMessage), Author);
        // Message 131 is 1 s old, so its author may still add to it as to a new one. Member gets
        // no such treatment and is refused for not owning it, whatever its age.
        denied("attachment to another's recent message", createAttachment(QuietRoom, QuietRecentMessage), Member,
               NotOwnMessage);
        denied("attachment to another's message without text", createAttachment(QuietRoom, QuietEmptyMessage), Member,
               NotOwnMessage);
        // Message 133 is Member's and has no text, but Author moderates room 11, and that carries
        // the right to add to another's message.
        granted("a moderator's attachment to another's message without text",
                createAttachment(ModeratedRoom, MembersEmptyMessage), Author);
        // Member belongs to room 13 but has no message there, so the search for his last one finds
        // nothing. The row above is granted because Author has written in that room.
        denied("attachment to one's last message, never written", createAttachment(QuietRoom, -1), Member,
               textMessageNotFound(-1));

        // Relayed to a room or acted on there: the rights of the room and
        // the attachment, also where a broadcast was once let through.
        granted("hashing progress of own attachment",
                broadcast<AttachmentChecksumCalculationProgressBroadcast>(OwnAttachment, qint64(5)), Author);
        denied("hashing progress of another's attachment",
               broadcast<AttachmentChecksumCalculationProgressBroadcast>(OthersAttachment, qint64(5)), Author,
               NotOwnMessage);
        granted("screen sharing ended in a member's room", make<NotifyScreenSharingFinishedCommand>(MemberRoom), Member);
        denied("screen sharing ended in another room", make<NotifyScreenSharingFinishedCommand>(MemberRoom), Admin,
               notMember(Admin, MemberRoom));
        granted("typing in a member's room", broadcast<TypingStateBroadcast>(qint64(Author), MemberRoom, true), Author);
        denied("typing in another room", broadcast<TypingStateBroadcast>(qint64(Admin), MemberRoom, true), Admin);
        granted("call in a member's room", sent<StartCallRequest>(QByteArray("c"), MemberRoom, qint64(Member)), Author);
        denied("call in another room", sent<StartCallRequest>(QByteArray("c"), MemberRoom, qint64(Member)), Admin);
        // The called user has to belong to the room too. The explanation names the called user and
        // not the caller, and a user who does not exist gets the same answer as one outside the
        // room.
        denied("call to a user outside the room", sent<StartCallRequest>(QByteArray("c"), MemberRoom, qint64(Admin)),
               Author, notMember(Admin, MemberRoom));
        denied("call to a missing user", sent<StartCallRequest>(QByteArray("c"), MemberRoom, qint64(Stranger)), Author,
               notMember(Stranger, MemberRoom));
        granted("key frame asked in a member's room",
                sent<KeyFrameForScreenSharingRequiredRequest>(MemberRoom, qint64(Author)), Member);
        denied("key frame asked in another room",
               sent<KeyFrameForScreenSharingRequiredRequest>(MemberRoom, qint64(Author)), Admin,
               notMember(Admin, MemberRoom));
        granted("remote control for a member", sent<SetRemoteControlEnabledRequest>(MemberRoom, QList<qint64>{Member}),
                Author);
        denied("remote control granted in another room",
               sent<SetRemoteControlEnabledRequest>(MemberRoom, QList<qint64>{Member}), Admin,
               notMember(Admin, MemberRoom));
        // An empty list gives control to nobody, so it is accepted even from a user outside the
        // room. The row before shows that one listed user is enough to make membership necessary.
        granted("every remote control grant withdrawn in another room",
                sent<SetRemoteControlEnabledRequest>(MemberRoom, QList<qint64>{}), Admin);
        granted("remote input in a member's room",
                make<RemoteUserInputEvent>(MemberRoom, qint64(Member), qint64(Author), QByteArray("k")), Member);
        denied("remote input in another room",
               make<RemoteUserInputEvent>(MemberRoom, qint64(Admin), qint64(Author), QByteArray("k")), Admin,
               notMember(Admin, MemberRoom));
        granted("nudge in a member's room", sent<SendNudgeRequest>(MemberRoom, QList<qint64>{Member}), Author);
        denied("nudge in another room", sent<SendNudgeRequest>(MemberRoom, QList<qint64>{Member}), Admin);
        granted("screen frame in a member's room", sent<SendScreenVideoFrameRequest>(MemberRoom, QByteArray("f")),
                Author);
        denied("screen frame in another room", sent<SendScreenVideoFrameRequest>(MemberRoom, QByteArray("f")), Admin);

        // Refused even to an active administrator and without a log line, unlike the unexpected
        // messages below, which also leave a warning.
        denied("ping over the wrong protocol", make<UdpPingRequest>(), Admin, QStringLiteral("Unsupported Protocol"));
        const auto loginResponse = make<LoginResponse>(5, LoginResponseStatus::Success, QByteArray(32, 'k'),
                                                       qint64(Author), false);
        // The text is taken from the same object that is checked, so the row does not depend on
        // how the message prints itself. The explanation carries the prefix "PermissionManager: ",
        // while the log has the text without it, quoted by the logging stream.
        const QString unexpected = QStringLiteral("Unexpected NetworkMessage: ") + loginResponse->toString();
        denied("response sent by a client", loginResponse, Admin, QStringLiteral("PermissionManager: ") + unexpected,
               {QStringLiteral("warning ") + logged(unexpected)});
        const auto handshake = make<HandshakeRequest>();
        denied("request served before login", handshake, Admin,
               QStringLiteral("PermissionManager: Unexpected NetworkMessage: ") + handshake->toString(),
               {QStringLiteral("warning ") + logged(QStringLiteral("Unexpected NetworkMessage: ") + handshake->toString())});
    }

    void checkPermission()
    {
        QFETCH(MessagePointer, message);
        QFETCH(qint64, requester);
        QFETCH(bool, isGranted);
        QFETCH(QString, explanation);
        QFETCH(QStringList, log);

        // The fixture is built here and not in the data function, which runs once before all rows.
        // Message ages therefore start afresh for each row, and a long table cannot push a
        // "recent" message over the 15 s limit.
        PermissionsFixture fixture;
        fill(fixture);
        // Created after fill(), so lines logged while the data is stored do not count. It has to
        // exist before the check, whose lines are compared below.
        LogCapture capture;
        const Permission permission = PermissionChecker(requester, fixture.engine).checkPermission(*message);
        // QCOMPARE leaves the function at the first difference. With the explanation compared
        // first, a wrong refusal shows its reason instead of a bare true or false.
        QCOMPARE(permission.explanation(), explanation);
        QCOMPARE(permission.isGranted(), isGranted);
        QCOMPARE(capture.lines(), log);
    }

    // The rules that read nothing but the type: granted to anybody, even an
    // unknown user, or to active administrators only.
    void typeOnlyRules_data()
    {
        // One row holds a whole group of types, so the fixture is filled once for the group. The
        // first failing type ends the row, and the types after it are then not checked.
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<bool>("isAdministratorOnly");

        // The numbers are values of NetworkMessageType. A type whose rule starts to read fields of
        // the message has to move to checkPermission_data(), because TypeOnly has no fields to
        // read.
        QTest::newRow("unconditional") << QList<int>{9,   14,  17,  19,  51,  55,  61,
                                                     92,  96,  99,  120, 147, 149, 151, 159, 163, 166,
                                                     208, 212, 216, 218, 223, 234, 236, 248, 251, 254,
                                                     268, 270, 272, 288, 293, 306, 378, 385, 387}
                                       << false;
        QTest::newRow("administrators") << QList<int>{90,  105, 143, 157, 238, 257, 259, 295, 300,
                                                      304, 308, 319, 321, 324, 326, 329, 331, 334,
                                                      336, 338, 341, 343, 345, 362, 383}
                                        << true;
    }

    void typeOnlyRules()
    {
        QFETCH(QList<int>, types);
        QFETCH(bool, isAdministratorOnly);

        PermissionsFixture fixture;
        fill(fixture);
        // One capture spans the whole loop, so the comparison at the end covers each type and each
        // requester: none of these checks may log a line.
        LogCapture capture;
        for (int value : types) {
            const TypeOnly message(NetworkMessageType::fromInt(value));
            const NetworkMessage &checked = message;
            // The requester is fixed when a PermissionChecker is constructed, so each call makes a
            // new one over the same engine.
            const auto check = [&fixture, &checked](qint64 requester) {
                return PermissionChecker(requester, fixture.engine).checkPermission(checked);
            };
            // An active administrator passes in both groups. The message given to QVERIFY2 is the
            // type's name, without which a failure in the loop would not tell which type caused
            // it.
            QVERIFY2(check(Admin).isGranted(), qPrintable(message.toString()));
            if (isAdministratorOnly) {
                // A plain user, a suspended administrator and an unknown user get the same
                // refusal, so the rule needs both the role and an active status, and an unknown
                // requester causes no error of his own.
                for (qint64 requester : {Author, SuspendedAdmin, Stranger})
                    QCOMPARE(check(requester), Permission::denied(QStringLiteral("Admin rights required")));
            } else {
                // This requester is not stored at all, so a grant shows that the rule does not
                // depend on finding the user.
                QVERIFY2(check(Stranger).isGranted(), qPrintable(message.toString()));
            }
            // canGrant() is static and sees just the type, without a requester. It has to be true
            // for both groups, since each type here has somebody to whom it is granted.
            QVERIFY(PermissionChecker::canGrant(message.type()));
        }
        QCOMPARE(capture.lines(), QStringList());
    }
};

// Generates a main() with a QCoreApplication, so the tests run without a display. The include
// after it brings in the meta-object code, which a class with Q_OBJECT needs when it is defined in
// a .cpp file.
QTEST_GUILESS_MAIN(PermissionCheckerTest)
#include "PermissionCheckerTest.moc"
