/*
 * Runs table-driven checks on who may post, edit, retype and delete text messages, change issue
 * properties and create issues or meetings. A row pairs a Setup, which fills a PermissionsFixture,
 * with a MakeWatcher, which builds the watcher under test once it is given an Engine, and states
 * whether the answer is a grant or a denial. The rows lean on the fixed ids of messageRoom(), so a
 * changed author, role or thread there changes what they prove. Rights are switched off by name
 * with "=D", either in the basic values for public rooms or in the values of room 10 itself.
 */
#include "CreateIssuesPermissionWatcher.h"
#include "CreateMeetingsPermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"
#include "DeleteTextMessagePermissionWatcher.h"
#include "PermissionWatcherCases.h"
#include "SetIssuePropertyPermissionWatcher.h"
#include "UpdateTextMessagePermissionWatcher.h"

using permission_watcher_cases::denied;
using permission_watcher_cases::granted;

namespace {

// Reasons that several rows expect, handed to denied() as its optional fourth argument.
const QString NotTheOwner = QStringLiteral("Requester is not the owner of this text message");
const QString MeetingsInDiscussion = QStringLiteral("Creating meetings in discussion is forbidden");
const QString SameType = QStringLiteral("Text message is already has the same text message type");

// Public room 10: author 1, plain member 2, moderator 3, assignee 4; user 5
// and active administrator 9 are no members. Message 100 is user 1's in the
// main thread, 101 his reply in its discussion; 102 is user 2's issue
// assigned to user 4, 103 a meeting of user 1.
Setup messageRoom(const char *basic = "", const char *specific = "")
{
    // The lambda copies the two pointers, not the text behind them, so callers must pass strings
    // that still exist when the fixture is filled, as string literals do.
    return [=](PermissionsFixture &f) {
        // The basic values and the room's own values are kept apart because they bind differently:
        // a moderator is held by a basic denial of canCreateIssues, but not by one set on the
        // room.
        f.setBasicPublicRoomPermissions(QString::fromLatin1(basic));
        for (qint64 userId = 1; userId <= 5; ++userId)
            f.addUser(userId);
        f.addAdmin(9);
        // Only the room's own values go in here; with the default empty text the room adds no
        // denial to the basic ones.
        f.addRoom(10, RoomType::Public, permissions_text::room(QString::fromLatin1(specific)));
        f.addMember(1, 10);
        f.addMember(2, 10);
        f.addModerator(3, 10);
        f.addMember(4, 10);
        f.addTextMessage(100, 1, 10);
        // The fourth argument is the message whose discussion this one belongs to, so 100 has to
        // be added first. The 0 in the next two calls puts those messages in the main thread.
        f.addTextMessage(101, 1, 10, 100);
        f.addTextMessage(102, 2, 10, 0, TextMessageType::Issue, {4});
        f.addTextMessage(103, 1, 10, 0, TextMessageType::Meeting);
    };
}

// The same room with the administrator as a member.
Setup roomWithAdmin(const char *basic = "")
{
    return [=](PermissionsFixture &f) {
        // The base room is filled first, so that user 9 and room 10 exist before the membership
        // that joins them. Only basic values can be passed on; the room's own stay empty.
        messageRoom(basic)(f);
        f.addMember(9, 10);
    };
}

MakeWatcher post(qint64 requester, bool inDiscussion, TextMessageType type = TextMessageType::Regular)
{
    // Nothing is built here. The returned lambda holds the arguments by value and creates the
    // watcher when it is called with an Engine, which lets a row be written before its fixture
    // exists.
    return [=](Engine *e) { return new CreateTextMessagePermissionWatcher(10, inDiscussion, type, requester, e, nullptr); };
}

MakeWatcher edit(qint64 requester, qint64 textMessageId)
{
    return [=](Engine *e) { return new UpdateTextMessagePermissionWatcher(textMessageId, requester, e, nullptr); };
}

MakeWatcher retype(qint64 requester, qint64 textMessageId, TextMessageType type)
{
    // Uses the same watcher class as edit(), through the constructor that also takes the wanted
    // type. Retyping therefore has to pass the owner test of a plain edit as well as the rules for
    // the type.
    return [=](Engine *e) { return new UpdateTextMessagePermissionWatcher(textMessageId, type, requester, e, nullptr); };
}

MakeWatcher erase(qint64 requester, qint64 textMessageId)
{
    return [=](Engine *e) { return new DeleteTextMessagePermissionWatcher(textMessageId, requester, e, nullptr); };
}

MakeWatcher changeIssue(qint64 requester, qint64 textMessageId)
{
    return [=](Engine *e) { return new SetIssuePropertyPermissionWatcher(textMessageId, requester, e, nullptr); };
}

MakeWatcher createIssues(qint64 requester)
{
    return [=](Engine *e) { return new CreateIssuesPermissionWatcher(10, requester, e, nullptr); };
}

MakeWatcher createMeetings(qint64 requester, bool inDiscussion)
{
    // Unlike edit() and erase(), this asks about a room and not about an existing message, so the
    // thread has to be told by inDiscussion.
    return [=](Engine *e) { return new CreateMeetingsPermissionWatcher(10, inDiscussion, requester, e, nullptr); };
}

// The critical line of a moderator check for a requester without membership.
QStringList noMembership(qint64 userId)
{
    // The room id is part of the text, so this fits rows on room 10 only. For user 5 it gives
    // "critical UserToRoomRelation not found by userId=5 and roomId=10."
    return {QStringLiteral("critical UserToRoomRelation not found by userId=%1 and roomId=10.").arg(userId)};
}

} // namespace

// Qt Test pairs the slots by name: createTextMessage_data() fills the table, then
// createTextMessage() runs once for each of its rows. A new test needs both slots, with the _data
// suffix spelled exactly.
class TextMessageRightsPermissionWatchersTest : public QObject
{
    Q_OBJECT

private slots:
    void createTextMessage_data()
    {
        // The columns have to be declared before the first row is added, so this call stays at the
        // top of each _data slot.
        permission_watcher_cases::addColumns();
        granted("main thread", messageRoom(), post(2, false));
        denied("main thread without its right", messageRoom("canSendTextMessagesInMainThread=D"), post(2, false));
        // This row and the next deny the right of the other thread, which shows that each thread
        // is judged by its own right alone.
        granted("main thread without the discussion right", messageRoom("canSendTextMessagesInDiscussion=D"),
                post(2, false));
        granted("discussion without the main thread right", messageRoom("", "canSendTextMessagesInMainThread=D"),
                post(2, true));
        denied("discussion without its right", messageRoom("", "canSendTextMessagesInDiscussion=D"), post(2, true));
        denied("no member", messageRoom(), post(5, false));
        // With the row below, this separates role from membership: administrator 9 is refused
        // without a membership, but once he is a member he may post even where the right is
        // denied.
        denied("administrator, no member", messageRoom(), post(9, false));
        granted("administrator member without the right", roomWithAdmin("canSendTextMessagesInMainThread=D"),
                post(9, false));
        granted("issue", messageRoom(), post(2, false, TextMessageType::Issue));
        denied("issue without its right", messageRoom("canCreateIssues=D"), post(2, false, TextMessageType::Issue));
        // canCreateIssues is left alone here, so the denial comes from the thread: an issue needs
        // the right to post in its thread as well as the right to create issues.
        denied("issue in a discussion without the right to post there",
               messageRoom("canSendTextMessagesInDiscussion=D"), post(2, true, TextMessageType::Issue));
        granted("meeting", messageRoom(), post(2, false, TextMessageType::Meeting));
        denied("meeting without its right", messageRoom("", "canCreateMeetings=D"),
               post(2, false, TextMessageType::Meeting));
        denied("meeting in a discussion", messageRoom(), post(2, true, TextMessageType::Meeting), MeetingsInDiscussion);
        denied("meeting in a discussion, administrator member", roomWithAdmin(),
               post(9, true, TextMessageType::Meeting), MeetingsInDiscussion);
        // The fixture is empty and room 77 does not exist, yet the reason is still the one about
        // discussions. That answer must come from the type and the inDiscussion flag alone, ahead
        // of any lookup of room or user.
        denied("meeting in a discussion, missing room", Setup([](PermissionsFixture &) {}),
               [](Engine *e) {
                   return new CreateTextMessagePermissionWatcher(77, true, TextMessageType::Meeting, 1, e, nullptr);
               },
               MeetingsInDiscussion);
        // This constructor takes no type. Issues and meetings are both denied, so a grant is
        // possible only if the message counts as a regular one.
        granted("the short form posts a regular message", messageRoom("canCreateIssues=D canCreateMeetings=D"),
                [](Engine *e) { return new CreateTextMessagePermissionWatcher(10, false, 2, e, nullptr); });
        denied("the short form, into a discussion", messageRoom("", "canSendTextMessagesInDiscussion=D"),
               [](Engine *e) { return new CreateTextMessagePermissionWatcher(10, true, 2, e, nullptr); });
    }
    void createTextMessage() { permission_watcher_cases::check(); }

    // The owner test: administrators, then moderators, then the author with
    // the right of his message's thread.
    void updateOrDeleteTextMessage_data()
    {
        permission_watcher_cases::addColumns();
        denied("missing message", messageRoom(), edit(1, 999), QStringLiteral("TextMessage not found by textMessageId=999."));
        granted("author", messageRoom(), edit(1, 100));
        denied("author without the right", messageRoom("canEditOrDeleteOwnTextMessagesInMainThread=D"), edit(1, 100));
        // Message 101 lies in a discussion, so the denied main thread right does not touch it. The
        // next row denies the discussion right and the same edit fails.
        granted("author of a reply without the main thread right",
                messageRoom("canEditOrDeleteOwnTextMessagesInMainThread=D"), edit(1, 101));
        denied("author of a reply without the discussion right",
               messageRoom("", "canEditOrDeleteOwnTextMessagesInDiscussion=D"), edit(1, 101));
        // The edit right itself is untouched here. An author also needs the right to post in the
        // thread, so taking that away ends his editing too.
        denied("author who may not post any more", messageRoom("", "canSendTextMessagesInMainThread=D"), edit(1, 100));
        denied("another member", messageRoom(), edit(2, 100), NotTheOwner);
        granted("moderator", messageRoom("canEditOrDeleteOwnTextMessagesInMainThread=D"), edit(3, 100));
        // User 9 has no membership, and this row expects no critical line, while the rows for
        // users 5 and 77 do. The administrator test must therefore stay ahead of the moderator
        // test, which looks the membership up.
        granted("administrator, no member, reads no membership", messageRoom(), edit(9, 101));
        denied("no member", messageRoom(), edit(5, 100), NotTheOwner, noMembership(5));
        // User 77 is in no table at all and gets the same reason and the same kind of critical
        // line as user 5, who exists but is no member.
        denied("requester missing", messageRoom(), edit(77, 100), NotTheOwner, noMembership(77));

        denied("same type", messageRoom(), retype(1, 100, TextMessageType::Regular), SameType);
        // The administrator passes the owner test on any message, but 102 is already an issue, so
        // the request is still refused.
        denied("same type, administrator", messageRoom(), retype(9, 102, TextMessageType::Issue), SameType);
        granted("to an issue", messageRoom(), retype(1, 100, TextMessageType::Issue));
        denied("author to an issue without the issue right", messageRoom("canCreateIssues=D"),
               retype(1, 100, TextMessageType::Issue));
        denied("moderator to an issue without the issue right", messageRoom("canCreateIssues=D"),
               retype(3, 100, TextMessageType::Issue));
        // Same request as in the row before, with the denial moved from the basic values to the
        // room's own. Moderator 3 is bound by the first and exempt from the second.
        granted("moderator to an issue where only the room denies issues", messageRoom("", "canCreateIssues=D"),
                retype(3, 100, TextMessageType::Issue));
        granted("to a meeting", messageRoom(), retype(1, 100, TextMessageType::Meeting));
        denied("reply to a meeting", messageRoom(), retype(1, 101, TextMessageType::Meeting), MeetingsInDiscussion);
        denied("to a meeting without the meeting right", messageRoom("canCreateMeetings=D"),
               retype(1, 100, TextMessageType::Meeting));
        // Message 102 is an issue of user 2. Turning it into a regular message asks for neither of
        // the two denied rights, since only the new type counts, not the old one.
        granted("issue to regular needs no type right", messageRoom("canCreateIssues=D canCreateMeetings=D"),
                retype(2, 102, TextMessageType::Regular));
        granted("meeting to issue", messageRoom(), retype(1, 103, TextMessageType::Issue));
        denied("another member's message to an issue", messageRoom(), retype(2, 100, TextMessageType::Issue), NotTheOwner);
        // One who may not read the room learns nothing of what the message
        // is: the same answer whatever type he asks for.
        denied("no member, the type it has", messageRoom(), retype(5, 100, TextMessageType::Regular), NotTheOwner,
               noMembership(5));
        // Message 102 is already an issue, so a type comparison made before the owner test would
        // answer with SameType and give the type away.
        denied("no member, an issue to an issue", messageRoom(), retype(5, 102, TextMessageType::Issue), NotTheOwner,
               noMembership(5));
        denied("no member, a message to an issue", messageRoom(), retype(5, 100, TextMessageType::Issue), NotTheOwner,
               noMembership(5));
        // Message 101 is a reply, so testing the discussion rule first would answer with
        // MeetingsInDiscussion and reveal where the message lies.
        denied("no member, a reply to a meeting", messageRoom(), retype(5, 101, TextMessageType::Meeting), NotTheOwner,
               noMembership(5));
        denied("former member, his own message, the type it has",
               [](PermissionsFixture &f) {
                   // The base room comes first because message 104 needs user 5 and room 10. User
                   // 5 wrote it but has no membership, so authorship alone does not get him past
                   // the membership lookup.
                   messageRoom()(f);
                   f.addTextMessage(104, 5, 10, 0, TextMessageType::Meeting);
               },
               retype(5, 104, TextMessageType::Meeting), QString(), noMembership(5));

        // Deleting follows the same owner test as editing, without the rules on types:
        // administrator, moderator, then the author with the right of the message's thread.
        denied("delete a missing message", messageRoom(), erase(1, 999),
               QStringLiteral("TextMessage not found by textMessageId=999."));
        granted("delete as author", messageRoom(), erase(1, 101));
        denied("delete a reply without the discussion right", messageRoom("canEditOrDeleteOwnTextMessagesInDiscussion=D"),
               erase(1, 101));
        denied("delete another member's message", messageRoom(), erase(2, 101), NotTheOwner);
        granted("delete as moderator", messageRoom(), erase(3, 102));
        granted("delete as administrator", messageRoom(), erase(9, 102));
        denied("delete, no member", messageRoom(), erase(5, 102), NotTheOwner, noMembership(5));
    }
    void updateOrDeleteTextMessage() { permission_watcher_cases::check(); }

    void setIssueProperty_data()
    {
        permission_watcher_cases::addColumns();
        denied("missing message", messageRoom(), changeIssue(2, 999),
               QStringLiteral("TextMessage not found by textMessageId=999."));
        // Here a missing requester is reported by name, while the edit rows answer the same user
        // 77 with NotTheOwner.
        denied("requester missing", messageRoom(), changeIssue(77, 102), QStringLiteral("User not found by userId=77."));
        // Membership is required of administrators too, unlike for editing. User 9 is refused here
        // and granted further down, once roomWithAdmin() has made him a member.
        denied("administrator, no member", messageRoom(), changeIssue(9, 102),
               QStringLiteral("UserToRoomRelation not found by userId=9 and roomId=10."));
        denied("no member", messageRoom(), changeIssue(5, 102),
               QStringLiteral("UserToRoomRelation not found by userId=5 and roomId=10."));
        granted("author", messageRoom(), changeIssue(2, 102));
        granted("author without the edit right", messageRoom("canEditOrDeleteOwnTextMessagesInMainThread=D"),
                changeIssue(2, 102));
        // User 4 did not write 102 but is assigned to it, so the denied right for unrelated issues
        // does not apply to him.
        granted("assignee", messageRoom("canChangePropertiesOfUnrelatedIssues=D"), changeIssue(4, 102));
        granted("moderator", messageRoom("canChangePropertiesOfUnrelatedIssues=D"), changeIssue(3, 102));
        granted("administrator member", roomWithAdmin("canChangePropertiesOfUnrelatedIssues=D"),
                changeIssue(9, 102));
        // User 1 is neither author nor assignee of 102, nor a moderator, so his grant rests on
        // canChangePropertiesOfUnrelatedIssues. The next row denies it and the grant is gone.
        granted("another member with the unrelated-issue right", messageRoom(), changeIssue(1, 102));
        denied("another member without it", messageRoom("", "canChangePropertiesOfUnrelatedIssues=D"),
               changeIssue(1, 102));
        // Message 100 is no issue, so the right to edit it decides: its author, user 1, passes,
        // while user 2 is told that an issue was expected.
        granted("editor of a message that is no issue", messageRoom(), changeIssue(1, 100));
        denied("another member on a message that is no issue", messageRoom(), changeIssue(2, 100),
               QStringLiteral("Issue expected"));
        denied("another member on a meeting", messageRoom(), changeIssue(2, 103), QStringLiteral("Issue expected"));
    }
    void setIssueProperty() { permission_watcher_cases::check(); }

    void createIssuesOrMeetings_data()
    {
        permission_watcher_cases::addColumns();
        granted("issues", messageRoom(), createIssues(2));
        denied("issues without the right", messageRoom("", "canCreateIssues=D"), createIssues(2));
        // The right to create issues is left alone; the denial comes from the right to post in the
        // main thread, which creating an issue needs as well.
        denied("issues without the right to post", messageRoom("", "canSendTextMessagesInMainThread=D"), createIssues(2));
        denied("issues, no member", messageRoom(), createIssues(5));
        // The room's own denial stops member 2 but not moderator 3, the same exemption as for
        // retyping a message to an issue.
        granted("issues, moderator of a room that denies them", messageRoom("", "canCreateIssues=D"), createIssues(3));
        granted("meetings", messageRoom(), createMeetings(2, false));
        denied("meetings without the right", messageRoom("canCreateMeetings=D"), createMeetings(2, false));
        denied("meetings in a discussion", messageRoom(), createMeetings(2, true), MeetingsInDiscussion);
        denied("meetings, no member", messageRoom(), createMeetings(5, false));
    }
    void createIssuesOrMeetings() { permission_watcher_cases::check(); }
};

// Supplies main() with a QCoreApplication and no GUI. The .moc include below is needed because the
// Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TextMessageRightsPermissionWatchersTest)
#include "TextMessageRightsPermissionWatchersTest.moc"
