/*
 * Holds one PermissionState per right in a value that can be built field by field, filled with one
 * state or loaded from a blob. Such a set can serve as one layer among several:
 * RoomPermissionsLayers reaches the fields through the private table, merges them right by right
 * and returns the outcome in the same type. There are no public setters, so a set changes by
 * assignment or as the target of fromByteArray. The getters hand out the stored state, which may
 * still be Inherited.
 */
#pragma once

#include "PermissionState.h"

#include <QByteArray>
#include <QString>

// A user's rights inside one room. No null state; the default is all
// Inherited. A pair ending in InMainThread / InDiscussion is one right for the
// room's main thread and for replies in a discussion.
class RoomPermissions
{
public:
    RoomPermissions() = default;
    // Arguments follow the declaration order of the fields below. A bool or an int does not
    // compile here, since PermissionState converts implicitly just from its enum.
    RoomPermissions(PermissionState canSendTextMessagesInMainThread,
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
                    PermissionState canCreateMeetings);

    // Differs from a default set: Denied is a decision that overrides more general layers, while
    // Inherited leaves theirs in force.
    static const RoomPermissions &allDenied();
    // Granted is still subject to the layer rules: in a restrict-only layer after the first one it
    // is replaced during the merge.
    static const RoomPermissions &allGranted();

    // Fills target and returns true when the blob is a map; otherwise logs
    // once and leaves target as it was.
    static bool fromByteArray(const QByteArray &bytes, RoomPermissions *target);
    // All Inherited where the blob cannot be decoded.
    static RoomPermissions fromByteArrayOrDefault(const QByteArray &bytes);
    // Writes the keys that fromByteArray reads, both taken from the position in Fields.
    QByteArray toByteArray() const;

    // Compare the result with PermissionState::Granted instead of testing toInt() for non-zero,
    // because Inherited is 2 and would pass as granted.
    PermissionState canSendTextMessagesInMainThread() const { return m_canSendTextMessagesInMainThread; }
    PermissionState canSendTextMessagesInDiscussion() const { return m_canSendTextMessagesInDiscussion; }
    PermissionState canEditOrDeleteOwnTextMessagesInMainThread() const { return m_canEditOrDeleteOwnTextMessagesInMainThread; }
    PermissionState canEditOrDeleteOwnTextMessagesInDiscussion() const { return m_canEditOrDeleteOwnTextMessagesInDiscussion; }
    PermissionState canAttachOrDeleteFilesInOwnTextMessagesInMainThread() const { return m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread; }
    PermissionState canAttachOrDeleteFilesInOwnTextMessagesInDiscussion() const { return m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion; }
    PermissionState canSendFilesIntoRoomInMainThread() const { return m_canSendFilesIntoRoomInMainThread; }
    PermissionState canSendFilesIntoRoomInDiscussion() const { return m_canSendFilesIntoRoomInDiscussion; }
    PermissionState canReactToTextMessagesWithEmojiInMainThread() const { return m_canReactToTextMessagesWithEmojiInMainThread; }
    PermissionState canReactToTextMessagesWithEmojiInDiscussion() const { return m_canReactToTextMessagesWithEmojiInDiscussion; }
    PermissionState canChangePropertiesOfUnrelatedIssues() const { return m_canChangePropertiesOfUnrelatedIssues; }
    PermissionState canRecordMeetings() const { return m_canRecordMeetings; }
    // Not combined with the listen, talk and video rights that follow: denying this one leaves
    // their stored states as they are, so a caller that depends on both has to ask for both.
    PermissionState canUseIntercom() const { return m_canUseIntercom; }
    PermissionState canIntercomListen() const { return m_canIntercomListen; }
    PermissionState canIntercomTalk() const { return m_canIntercomTalk; }
    PermissionState canIntercomWatchVideo() const { return m_canIntercomWatchVideo; }
    PermissionState canIntercomStreamVideo() const { return m_canIntercomStreamVideo; }
    PermissionState canShareScreen() const { return m_canShareScreen; }
    PermissionState canSendNudge() const { return m_canSendNudge; }
    // The rights whose names start with ui are stored, merged and printed in the same way as the
    // others.
    PermissionState uiCanSeeWhoReadTextMessageInMainThread() const { return m_uiCanSeeWhoReadTextMessageInMainThread; }
    PermissionState uiCanSeeWhoReadTextMessageInDiscussion() const { return m_uiCanSeeWhoReadTextMessageInDiscussion; }
    PermissionState uiCanSeeRoomSidebar() const { return m_uiCanSeeRoomSidebar; }
    PermissionState canCreateIssues() const { return m_canCreateIssues; }
    PermissionState canCreateMeetings() const { return m_canCreateMeetings; }

    // The InDiscussion field when inDiscussion is true, else the InMainThread one.
    const PermissionState &canSendTextMessages(bool inDiscussion) const;
    // This getter and the two after it choose between their two fields as canSendTextMessages
    // does, and also return a reference into the object.
    const PermissionState &canEditOrDeleteOwnTextMessages(bool inDiscussion) const;
    const PermissionState &canAttachOrDeleteFilesInOwnTextMessages(bool inDiscussion) const;
    const PermissionState &canSendFilesIntoRoom(bool inDiscussion) const;

    QString toString() const;

private:
    // RoomPermissionsLayers loops over Fields and reads and writes the members directly, so a
    // change to Field or to the table affects that class as well.
    friend class RoomPermissionsLayers;

    // Row k - 1 is blob key k.
    struct Field
    {
        // A pointer to member is not tied to an object, so one row serves any set:
        // result.*field.member is that right in result.
        PermissionState RoomPermissions::*member;
        // The label printed by toString. It is not written to the blob, so changing it does not
        // affect stored data.
        const char *name;
    };
    // Sets the size of the table and the bound of the blob loops. More rows than this do not
    // compile, but fewer do, so the number and the rows must be changed together.
    static constexpr int FieldCount = 24;
    static const Field Fields[FieldCount];

    // The table has to be complete for this to reach all fields.
    static RoomPermissions filledWith(PermissionState state);

    // A new right needs a field here with an Inherited initializer, a row at the end of Fields, a
    // higher FieldCount, a constructor parameter and a getter. A field without a row is neither
    // stored nor printed, and comes out of RoomPermissionsLayers::resolve as Inherited.
    PermissionState m_canSendTextMessagesInMainThread = PermissionState::Inherited;
    PermissionState m_canSendTextMessagesInDiscussion = PermissionState::Inherited;
    PermissionState m_canEditOrDeleteOwnTextMessagesInMainThread = PermissionState::Inherited;
    PermissionState m_canEditOrDeleteOwnTextMessagesInDiscussion = PermissionState::Inherited;
    PermissionState m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread = PermissionState::Inherited;
    PermissionState m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion = PermissionState::Inherited;
    PermissionState m_canSendFilesIntoRoomInMainThread = PermissionState::Inherited;
    PermissionState m_canSendFilesIntoRoomInDiscussion = PermissionState::Inherited;
    PermissionState m_canReactToTextMessagesWithEmojiInMainThread = PermissionState::Inherited;
    PermissionState m_canReactToTextMessagesWithEmojiInDiscussion = PermissionState::Inherited;
    // From here on a right has a single field for the main thread and discussions alike, except
    // for the m_uiCanSeeWhoReadTextMessage pair.
    PermissionState m_canChangePropertiesOfUnrelatedIssues = PermissionState::Inherited;
    PermissionState m_canRecordMeetings = PermissionState::Inherited;
    PermissionState m_canUseIntercom = PermissionState::Inherited;
    PermissionState m_canIntercomListen = PermissionState::Inherited;
    PermissionState m_canIntercomTalk = PermissionState::Inherited;
    PermissionState m_canIntercomWatchVideo = PermissionState::Inherited;
    PermissionState m_canIntercomStreamVideo = PermissionState::Inherited;
    PermissionState m_canShareScreen = PermissionState::Inherited;
    PermissionState m_canSendNudge = PermissionState::Inherited;
    PermissionState m_uiCanSeeWhoReadTextMessageInMainThread = PermissionState::Inherited;
    PermissionState m_uiCanSeeWhoReadTextMessageInDiscussion = PermissionState::Inherited;
    PermissionState m_uiCanSeeRoomSidebar = PermissionState::Inherited;
    // This field and the next have blob keys 23 and 24, so the next free key is 25.
    PermissionState m_canCreateIssues = PermissionState::Inherited;
    PermissionState m_canCreateMeetings = PermissionState::Inherited;
};
