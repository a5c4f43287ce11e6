/*
 * Stores, loads and prints a room's set of rights through one table of member pointers, so the
 * loops need no code per right. toByteArray writes the number of each field under its table key;
 * fromByteArray reads the same keys back and passes each number through PermissionState::fromInt.
 * filledWith uses the table to give the fields one common state, which backs allDenied and
 * allGranted. The constructor and the getters that take inDiscussion name their fields directly
 * instead.
 */
#include "RoomPermissions.h"

#include "ArgMap.h"
#include "StringUtil.h"
#include "ToStringBuilder.h"

#include <QDebug>

// The position of a row is part of the blob format: index i is stored under key i + 1, so
// m_canRecordMeetings at index 11 has key 12. Moving or removing a row would make blobs already
// written load into the wrong fields, so a new row goes at the end, with FieldCount raised to
// match. Rows short of FieldCount would hold a null member pointer, which the loops would then
// use.
const RoomPermissions::Field RoomPermissions::Fields[FieldCount] = {
    {&RoomPermissions::m_canSendTextMessagesInMainThread, "m_canSendTextMessagesInMainThread"},
    {&RoomPermissions::m_canSendTextMessagesInDiscussion, "m_canSendTextMessagesInDiscussion"},
    {&RoomPermissions::m_canEditOrDeleteOwnTextMessagesInMainThread, "m_canEditOrDeleteOwnTextMessagesInMainThread"},
    {&RoomPermissions::m_canEditOrDeleteOwnTextMessagesInDiscussion, "m_canEditOrDeleteOwnTextMessagesInDiscussion"},
    {&RoomPermissions::m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread, "m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread"},
    {&RoomPermissions::m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion, "m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion"},
    {&RoomPermissions::m_canSendFilesIntoRoomInMainThread, "m_canSendFilesIntoRoomInMainThread"},
    {&RoomPermissions::m_canSendFilesIntoRoomInDiscussion, "m_canSendFilesIntoRoomInDiscussion"},
    {&RoomPermissions::m_canReactToTextMessagesWithEmojiInMainThread, "m_canReactToTextMessagesWithEmojiInMainThread"},
    {&RoomPermissions::m_canReactToTextMessagesWithEmojiInDiscussion, "m_canReactToTextMessagesWithEmojiInDiscussion"},
    {&RoomPermissions::m_canChangePropertiesOfUnrelatedIssues, "m_canChangePropertiesOfUnrelatedIssues"},
    {&RoomPermissions::m_canRecordMeetings, "m_canRecordMeetings"},
    {&RoomPermissions::m_canUseIntercom, "m_canUseIntercom"},
    {&RoomPermissions::m_canIntercomListen, "m_canIntercomListen"},
    {&RoomPermissions::m_canIntercomTalk, "m_canIntercomTalk"},
    {&RoomPermissions::m_canIntercomWatchVideo, "m_canIntercomWatchVideo"},
    {&RoomPermissions::m_canIntercomStreamVideo, "m_canIntercomStreamVideo"},
    {&RoomPermissions::m_canShareScreen, "m_canShareScreen"},
    {&RoomPermissions::m_canSendNudge, "m_canSendNudge"},
    {&RoomPermissions::m_uiCanSeeWhoReadTextMessageInMainThread, "m_uiCanSeeWhoReadTextMessageInMainThread"},
    {&RoomPermissions::m_uiCanSeeWhoReadTextMessageInDiscussion, "m_uiCanSeeWhoReadTextMessageInDiscussion"},
    {&RoomPermissions::m_uiCanSeeRoomSidebar, "m_uiCanSeeRoomSidebar"},
    {&RoomPermissions::m_canCreateIssues, "m_canCreateIssues"},
    {&RoomPermissions::m_canCreateMeetings, "m_canCreateMeetings"},
};

// The 24 parameters share one type, so the compiler cannot notice two swapped arguments. Their
// order is that of the fields and of the table.
RoomPermissions::RoomPermissions(PermissionState canSendTextMessagesInMainThread,
                                 PermissionState canSendTextMessagesInDiscussion,
                                 PermissionState canEditOrDeleteOwnTextMessagesInMainThread,
                                 PermissionState canEditOrDeleteOwnTextMessagesInDiscussion,
                                 PermissionState canAttachOrDeleteFilesInOwnTextMessagesInMainThread,
                                 PermissionState canAttachOrDeleteFilesInOwnTextMessagesInDiscussion,
                                 PermissionState canSendFilesIntoRoomInMainThread,
                                 PermissionState canSendFilesIntoRoomInDiscussion,
                                 PermissionState canReactToTextMessagesWithEmojiInMainThread,
                                 PermissionState canReactToTextMessagesWithEmojiInDiscussion,
                                 PermissionState canChangePropertiesOfUnrelatedIssues,
                                 PermissionState canRecordMeetings,
                                 PermissionState canUseIntercom,
                                 PermissionState canIntercomListen,
                                 PermissionState canIntercomTalk,
                                 PermissionState canIntercomWatchVideo,
                                 PermissionState canIntercomStreamVideo,
                                 PermissionState canShareScreen,
                                 PermissionState canSendNudge,
                                 PermissionState uiCanSeeWhoReadTextMessageInMainThread,
                                 PermissionState uiCanSeeWhoReadTextMessageInDiscussion,
                                 PermissionState uiCanSeeRoomSidebar,
                                 PermissionState canCreateIssues,
                                 PermissionState canCreateMeetings)
    : m_canSendTextMessagesInMainThread(canSendTextMessagesInMainThread)
    , m_canSendTextMessagesInDiscussion(canSendTextMessagesInDiscussion)
    , m_canEditOrDeleteOwnTextMessagesInMainThread(canEditOrDeleteOwnTextMessagesInMainThread)
    , m_canEditOrDeleteOwnTextMessagesInDiscussion(canEditOrDeleteOwnTextMessagesInDiscussion)
    , m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread(canAttachOrDeleteFilesInOwnTextMessagesInMainThread)
    , m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion(canAttachOrDeleteFilesInOwnTextMessagesInDiscussion)
    , m_canSendFilesIntoRoomInMainThread(canSendFilesIntoRoomInMainThread)
    , m_canSendFilesIntoRoomInDiscussion(canSendFilesIntoRoomInDiscussion)
    , m_canReactToTextMessagesWithEmojiInMainThread(canReactToTextMessagesWithEmojiInMainThread)
    , m_canReactToTextMessagesWithEmojiInDiscussion(canReactToTextMessagesWithEmojiInDiscussion)
    , m_canChangePropertiesOfUnrelatedIssues(canChangePropertiesOfUnrelatedIssues)
    , m_canRecordMeetings(canRecordMeetings)
    , m_canUseIntercom(canUseIntercom)
    , m_canIntercomListen(canIntercomListen)
    , m_canIntercomTalk(canIntercomTalk)
    , m_canIntercomWatchVideo(canIntercomWatchVideo)
    , m_canIntercomStreamVideo(canIntercomStreamVideo)
    , m_canShareScreen(canShareScreen)
    , m_canSendNudge(canSendNudge)
    , m_uiCanSeeWhoReadTextMessageInMainThread(uiCanSeeWhoReadTextMessageInMainThread)
    , m_uiCanSeeWhoReadTextMessageInDiscussion(uiCanSeeWhoReadTextMessageInDiscussion)
    , m_uiCanSeeRoomSidebar(uiCanSeeRoomSidebar)
    , m_canCreateIssues(canCreateIssues)
    , m_canCreateMeetings(canCreateMeetings)
{
}

// Overwrites what the table lists, so a field without a row would stay Inherited even in
// allDenied.
RoomPermissions RoomPermissions::filledWith(PermissionState state)
{
    RoomPermissions result;
    for (const Field &field : Fields)
        result.*field.member = state;
    return result;
}

const RoomPermissions &RoomPermissions::allDenied()
{
    // Built once on the first call; the language makes this initialization thread-safe.
    static const RoomPermissions value = filledWith(PermissionState::Denied);
    return value;
}

const RoomPermissions &RoomPermissions::allGranted()
{
    static const RoomPermissions value = filledWith(PermissionState::Granted);
    return value;
}

// A true result means that the blob was decoded as a map, not that its numbers were valid: a bad
// number ends as Inherited in its own field and does not fail the load.
bool RoomPermissions::fromByteArray(const QByteArray &bytes, RoomPermissions *target)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map)) {
        qCritical() << "ArgMap::fromByteArray failed";
        return false;
    }
    // Filled apart from target, which is then replaced as a whole, so none of its earlier values
    // survive a successful load.
    RoomPermissions result;
    // Inherited is the default handed to getInt8, so a map holding just keys 1 to 22 leaves
    // m_canCreateIssues and m_canCreateMeetings undecided. A stored 7 is logged by fromInt and
    // becomes Inherited too.
    for (int i = 0; i < FieldCount; ++i)
        result.*Fields[i].member = PermissionState::fromInt(map.getInt8(i + 1, PermissionState::Inherited));
    *target = result;
    return true;
}

RoomPermissions RoomPermissions::fromByteArrayOrDefault(const QByteArray &bytes)
{
    RoomPermissions result;
    // The return value can be ignored: a failed call leaves result at its all-Inherited start and
    // has already logged the failure.
    fromByteArray(bytes, &result);
    return result;
}

QByteArray RoomPermissions::toByteArray() const
{
    ArgMap map;
    // Inherited fields are written too, as 2, so the map is given all 24 keys. The set from
    // allGranted writes 1 under each of them.
    for (int i = 0; i < FieldCount; ++i)
        map.setInt8(i + 1, (this->*Fields[i].member).value());
    return map.toByteArray();
}

// The returned reference points into this object and must not outlive it; copy the state when
// calling this on a temporary.
const PermissionState &RoomPermissions::canSendTextMessages(bool inDiscussion) const
{
    return inDiscussion ? m_canSendTextMessagesInDiscussion : m_canSendTextMessagesInMainThread;
}

// One field covers both editing and deleting, so the two cannot be decided apart.
const PermissionState &RoomPermissions::canEditOrDeleteOwnTextMessages(bool inDiscussion) const
{
    return inDiscussion ? m_canEditOrDeleteOwnTextMessagesInDiscussion : m_canEditOrDeleteOwnTextMessagesInMainThread;
}

// Reads its own pair of fields and does not look at the right to edit or delete the message
// itself.
const PermissionState &RoomPermissions::canAttachOrDeleteFilesInOwnTextMessages(bool inDiscussion) const
{
    return inDiscussion ? m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion
                        : m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread;
}

// Returns the state as stored, so an Inherited reaches the caller undecided.
const PermissionState &RoomPermissions::canSendFilesIntoRoom(bool inDiscussion) const
{
    return inDiscussion ? m_canSendFilesIntoRoomInDiscussion : m_canSendFilesIntoRoomInMainThread;
}

QString RoomPermissions::toString() const
{
    ToStringBuilder builder(StringUtil::shortClassNameFromFullMethodName(QStringLiteral("RoomPermissions::toString")));
    // Prints numbers rather than state names: 0 for Denied, 1 for Granted, 2 for Inherited. The
    // order is that of the blob keys.
    for (const Field &field : Fields)
        builder.add(QLatin1String(field.name), QString::number((this->*field.member).toInt()));
    return builder.toString();
}
