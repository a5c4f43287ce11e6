/*
 * Turns short texts into permission records and records back into lists of field names, and sets
 * up an engine on a temporary database for tests of permission rules. Both directions rest on two
 * name tables whose order must match the constructor arguments and the accessor lists. The fixture
 * creates its folder, storage and engine in that order and loads the memberships last. A test then
 * adds users, rooms, members and messages as rows, sets the basic permissions through the engine,
 * and asks the engine for the outcome.
 */
#pragma once

#include "EngineImpl.h"
#include "GlobalPermissions.h"
#include "Room.h"
#include "RoomPermissions.h"
#include "RoomDao.h"
#include "RoomEngine.h"
#include "ServerPropertyEngine.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TextMessage.h"
#include "TextMessageDao.h"
#include "TextMessageEngine.h"
#include "User.h"
#include "UserDao.h"
#include "UserEngine.h"
#include "UserToRoomRelation.h"
#include "UserToRoomRelationDao.h"
#include "UserToRoomRelationEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <array>
#include <memory>

// Permission records written as text, for tables of cases: "canShareScreen=D
// canSendNudge=G" names the fields that differ from the rest, which are
// Inherited unless a fill state is given. States print as their first
// letter; a record prints as the names of its fields that are not Granted
// ("canShareScreen", or "canShareScreen=I" for an Inherited one).
namespace permissions_text {

// The position of a name here is its index in global() and in the matching notGranted() overload,
// so a new or moved field must change in all three places. One name more than the array size does
// not compile, but one fewer leaves a null pointer at the end.
inline const std::array<const char *, 7> &globalFieldNames()
{
    static const std::array<const char *, 7> names = {
        "canCreatePrivateRoom", "canCreatePublicRoom", "canSeeOtherUsersPropertiesPersonalDetails",
        "canChangePassword", "uiCanSeeTaskBoard", "uiCanSeeMeetingBoard", "canRenewWebApiAccessToken"};
    return names;
}

// Same contract as the global table, with room() and its notGranted() overload. For example,
// canShareScreen is at index 17 and canSendNudge at 18, so room() must pass s[17] and s[18] in
// those places.
inline const std::array<const char *, 24> &roomFieldNames()
{
    static const std::array<const char *, 24> names = {
        "canSendTextMessagesInMainThread",
        "canSendTextMessagesInDiscussion",
        "canEditOrDeleteOwnTextMessagesInMainThread",
        "canEditOrDeleteOwnTextMessagesInDiscussion",
        "canAttachOrDeleteFilesInOwnTextMessagesInMainThread",
        "canAttachOrDeleteFilesInOwnTextMessagesInDiscussion",
        "canSendFilesIntoRoomInMainThread",
        "canSendFilesIntoRoomInDiscussion",
        "canReactToTextMessagesWithEmojiInMainThread",
        "canReactToTextMessagesWithEmojiInDiscussion",
        "canChangePropertiesOfUnrelatedIssues",
        "canRecordMeetings",
        "canUseIntercom",
        "canIntercomListen",
        "canIntercomTalk",
        "canIntercomWatchVideo",
        "canIntercomStreamVideo",
        "canShareScreen",
        "canSendNudge",
        "uiCanSeeWhoReadTextMessageInMainThread",
        "uiCanSeeWhoReadTextMessageInDiscussion",
        "uiCanSeeRoomSidebar",
        "canCreateIssues",
        "canCreateMeetings"};
    return names;
}

// The states of "name=X" items in the order of names; an unknown name or
// state fails the test that wrote it through a fatal message.
template<std::size_t N>
QList<PermissionState> states(const std::array<const char *, N> &names, const QString &text, PermissionState fill)
{
    // Starts with every field at the fill state, so an empty text gives a record made of nothing
    // else.
    QList<PermissionState> result(N, fill);
    for (const QString &item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The name is what stands before the first "=" and the state is all that follows it.
        // "canSendNudge" alone gives an empty state and "canSendNudge=D=G" gives "D=G"; both are
        // rejected below.
        const QString name = item.section(QLatin1Char('='), 0, 0);
        const QString state = item.section(QLatin1Char('='), 1);
        std::size_t i = 0;
        // The bound is tested before the table is read; i ends at N when no name matches.
        while (i < N && name != QLatin1String(names[i]))
            ++i;
        // The length test is needed beside contains(), which is also true for an empty string and
        // for "DG". Letters are case-sensitive, so "d" is refused too.
        if (i == N || state.size() != 1 || !QStringLiteral("DGI").contains(state))
            qFatal("Bad permission item: %s", qPrintable(item));
        // Reached only with a valid index, as qFatal does not return. When a name occurs twice,
        // the later item wins.
        result[i] = state == QLatin1String("D")   ? PermissionState::Denied
                    : state == QLatin1String("G") ? PermissionState::Granted
                                                  : PermissionState::Inherited;
    }
    // Has N entries in table order, which the callers rely on when they index it without a check.
    return result;
}

// With Granted as the fill, a text needs to name just the exceptions: "canChangePassword=D" then
// gives a record for which notGranted() returns only "canChangePassword".
inline GlobalPermissions global(const QString &text, PermissionState fill = PermissionState::Inherited)
{
    const auto s = states(globalFieldNames(), text, fill);
    // All arguments have the same type, so a wrong order would compile and put states into the
    // wrong fields.
    return GlobalPermissions(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
}

inline RoomPermissions room(const QString &text, PermissionState fill = PermissionState::Inherited)
{
    const auto s = states(roomFieldNames(), text, fill);
    return RoomPermissions(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12], s[13],
                           s[14], s[15], s[16], s[17], s[18], s[19], s[20], s[21], s[22], s[23]);
}

// The values must be in the order of names and at least N long, since they are read by index. The
// result is not input for states(): a denied field prints as its bare name, which states() refuses
// for want of "=D".
template<std::size_t N>
QStringList notGranted(const std::array<const char *, N> &names, const QList<PermissionState> &values)
{
    QStringList result;
    // Follows the table order, so expected lists must name their fields in that order too. A fully
    // granted record gives an empty list.
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] == PermissionState::Denied)
            result.append(QLatin1String(names[i]));
        else if (values[i] == PermissionState::Inherited)
            result.append(QLatin1String(names[i]) + QLatin1String("=I"));
    }
    return result;
}

inline QStringList notGranted(const GlobalPermissions &p)
{
    // The accessors stand in the order of globalFieldNames(); two of them swapped would report a
    // state under the other field's name.
    return notGranted(globalFieldNames(),
                      QList<PermissionState>{p.canCreatePrivateRoom(), p.canCreatePublicRoom(),
                                                     p.canSeeOtherUsersPropertiesPersonalDetails(),
                                                     p.canChangePassword(), p.uiCanSeeTaskBoard(),
                                                     p.uiCanSeeMeetingBoard(), p.canRenewWebApiAccessToken()});
}

inline QStringList notGranted(const RoomPermissions &p)
{
    // Must keep the order of roomFieldNames(), entry by entry, for the same reason as the global
    // overload.
    return notGranted(roomFieldNames(),
                      QList<PermissionState>{p.canSendTextMessagesInMainThread(),
                                                      p.canSendTextMessagesInDiscussion(),
                                                      p.canEditOrDeleteOwnTextMessagesInMainThread(),
                                                      p.canEditOrDeleteOwnTextMessagesInDiscussion(),
                                                      p.canAttachOrDeleteFilesInOwnTextMessagesInMainThread(),
                                                      p.canAttachOrDeleteFilesInOwnTextMessagesInDiscussion(),
                                                      p.canSendFilesIntoRoomInMainThread(),
                                                      p.canSendFilesIntoRoomInDiscussion(),
                                                      p.canReactToTextMessagesWithEmojiInMainThread(),
                                                      p.canReactToTextMessagesWithEmojiInDiscussion(),
                                                      p.canChangePropertiesOfUnrelatedIssues(),
                                                      p.canRecordMeetings(),
                                                      p.canUseIntercom(),
                                                      p.canIntercomListen(),
                                                      p.canIntercomTalk(),
                                                      p.canIntercomWatchVideo(),
                                                      p.canIntercomStreamVideo(),
                                                      p.canShareScreen(),
                                                      p.canSendNudge(),
                                                      p.uiCanSeeWhoReadTextMessageInMainThread(),
                                                      p.uiCanSeeWhoReadTextMessageInDiscussion(),
                                                      p.uiCanSeeRoomSidebar(),
                                                      p.canCreateIssues(),
                                                      p.canCreateMeetings()});
}

// Equals what notGranted() returns for a room record with every field denied. It does not match an
// all-inherited record, whose entries end in "=I".
inline QStringList allRoomFields()
{
    QStringList result;
    for (const char *name : roomFieldNames())
        result.append(QLatin1String(name));
    return result;
}

// The counterpart for global records: the expected list when all of them are denied.
inline QStringList allGlobalFields()
{
    QStringList result;
    for (const char *name : globalFieldNames())
        result.append(QLatin1String(name));
    return result;
}

} // namespace permissions_text

// The engine as the server builds it, on a fresh database, for the rules
// that read users, rooms, memberships, messages and the basic permissions.
// The add functions write rows straight through the storage, announcing
// nothing; a test that needs an event changes state through the engine.
// Links engine_impl, storage_cache and storage_impl.
struct PermissionsFixture
{
    // In memory where the system offers it: creating the schema waits for
    // the disk at every statement otherwise.
    QTemporaryDir folder{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                             ? QStringLiteral("/dev/shm/corvan-permissions-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/corvan-permissions-XXXXXX")};
    // Owned by the engine.
    StorageCache *storage = storage_cache_impl::StorageCacheImpl::create(
        new StorageImpl(folder.filePath(QStringLiteral("corvan.db"))), nullptr);
    // Declared after the folder and so destroyed before it: the engine goes, with the storage it
    // owns, while the database's directory still exists.
    std::unique_ptr<engine_impl::EngineImpl> engineImpl = std::make_unique<engine_impl::EngineImpl>(storage, nullptr);
    // Not owning; valid as long as engineImpl holds the object. Tests call through this general
    // interface.
    Engine *engine = engineImpl.get();
    // The memberships load into the storage cache with progress lines on
    // first use; loaded here, a test that captures a call's log lines sees
    // only that call's.
    qsizetype loadedMemberships = storage->userToRoomRelationDao()->selectAllUserToRoomRelations().size();

    // Only builds the value and stores nothing, so a test can also use it as an expected value or
    // change it before saving.
    static User user(qint64 userId, UserStatus status = UserStatus::Active, bool isAdmin = false,
                     const GlobalPermissions &personal = {}, bool isForcedToChangePassword = false)
    {
        // The names derive from the id: user 7 is "First7" and "Last7", with "user7" set below.
        // This keeps users apart in failure output.
        const UserProperties properties(QString(), QStringLiteral("First%1").arg(userId), QString(),
                                        QStringLiteral("Last%1").arg(userId), QString(), QDate(), QString(), QString(),
                                        QString(), {}, {}, {}, {}, personal, isForcedToChangePassword, false);
        // The text "hash" and the two numbers are the same for each user, so equal arguments give
        // equal field values whenever the test runs.
        return User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"), status, isAdmin, properties,
                    1000, 1000);
    }

    // Takes the same arguments as user() and repeats its defaults, so a change to one set of
    // defaults belongs in both.
    void addUser(qint64 userId, UserStatus status = UserStatus::Active, bool isAdmin = false,
                 const GlobalPermissions &personal = {}, bool isForcedToChangePassword = false)
    {
        storage->userDao()->insertOrReplaceUser(user(userId, status, isAdmin, personal, isForcedToChangePassword));
    }

    // Leaves the personal permissions default-constructed; call addUser() for an administrator
    // with permissions of their own.
    void addAdmin(qint64 userId, UserStatus status = UserStatus::Active) { addUser(userId, status, true); }

    // Builds without storing, like user(). The specific permissions belong to this one room,
    // unlike the basic ones, which are set for public or private rooms as a kind.
    static Room room(qint64 roomId, RoomType roomType = RoomType::Public, const RoomPermissions &specific = {},
                     bool canUserSelfAdd = false, bool canUserSelfRemove = false)
    {
        // Three flags follow the permissions and the first is fixed to false, so canUserSelfAdd is
        // the second and canUserSelfRemove the third.
        return Room(roomId, roomType, QStringLiteral("room%1").arg(roomId),
                    RoomProperties(specific, false, canUserSelfAdd, canUserSelfRemove), 1000, 1000);
    }

    // Writes the room alone; its members need addMember() or addModerator().
    void addRoom(qint64 roomId, RoomType roomType = RoomType::Public, const RoomPermissions &specific = {},
                 bool canUserSelfAdd = false, bool canUserSelfRemove = false)
    {
        storage->roomDao()->insertOrReplaceRoom(room(roomId, roomType, specific, canUserSelfAdd, canUserSelfRemove));
    }

    static UserToRoomRelation member(qint64 userId, qint64 roomId, bool isModerator = false,
                                     const RoomPermissions &personal = {})
    {
        // Of the four flags only the first, isModerator, can be chosen; the others stay false.
        return UserToRoomRelation(userId, roomId,
                                  UserToRoomRelationProperties(isModerator, false, false, false, personal));
    }

    // Writes the relation alone and creates neither the user nor the room, so a test adds those
    // itself.
    void addMember(qint64 userId, qint64 roomId, bool isModerator = false, const RoomPermissions &personal = {})
    {
        storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            member(userId, roomId, isModerator, personal));
    }

    void addModerator(qint64 userId, qint64 roomId) { addMember(userId, roomId, true); }

    // A top-level message when parentTextMessageId is 0.
    void addTextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId = 0,
                        TextMessageType type = TextMessageType::Regular, const FlatSet<qint64> &issueAssignees = {})
    {
        // Issue type and status are filled in for regular messages too. The assignees are passed
        // on whatever the message type is, so a test that wants an issue must also give the type.
        const TextMessageProperties properties(TextMessagePriority::Normal, 0, TextMessageReadTimestamps(),
                                               IssueType::Task, IssueStatus::Backlog, issueAssignees,
                                               DateTimeDuration(), -1, TextMessageUserReactions());
        // This is a plain insert, where the other add functions use insert-or-replace calls, so
        // give each message an id of its own.
        storage->textMessageDao()->insertTextMessage(TextMessage(textMessageId, userId, roomId, parentTextMessageId,
                                                                   type, TextMarkupType::TextPlain,
                                                                   QStringLiteral("text"), properties, 1000, 1000));
    }

    // Through the engine: announced when the value changes.
    void setBasicGlobalPermissions(const QString &text)
    {
        // Sets a whole record, not a change to the present one: after "canChangePassword=D", a
        // call with "canRenewWebApiAccessToken=G" passes canChangePassword as Inherited again.
        engine->serverPropertyEngine()->setBasicGlobalPermissions(permissions_text::global(text));
    }
    void setBasicPublicRoomPermissions(const QString &text)
    {
        // Separate from the private rooms' setting, so a test covering both room types calls both
        // functions.
        engine->serverPropertyEngine()->setBasicPublicRoomPermissions(permissions_text::room(text));
    }
    void setBasicPrivateRoomPermissions(const QString &text)
    {
        engine->serverPropertyEngine()->setBasicPrivateRoomPermissions(permissions_text::room(text));
    }
};
