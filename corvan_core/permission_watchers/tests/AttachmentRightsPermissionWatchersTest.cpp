/*
 * Checks the watchers for attaching, uploading, downloading, renaming, deleting and moving files
 * against one fixed set of rooms, users and messages. Each row pairs a setup, which fills the
 * fixture, with a maker, which builds the watcher on the engine, and may add the denial text
 * expected. Qt Test calls a _data slot first and then the slot of the same name once per row,
 * where check() does the work. The rows differ mostly in who asks and which single right is
 * switched off, so a changed rule shows up under the name of its row.
 */
#include "AttachmentDao.h"
#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "CreateAttachmentWithNewTextMessagePermissionWatcher.h"
#include "DownloadAttachmentPermissionWatcher.h"
#include "MoveAttachmentToAnotherTextMessagePermissionWatcher.h"
#include "PermissionWatcherCases.h"
#include "RenameOrDeleteAttachmentPermissionWatcher.h"
#include "UploadAttachmentPermissionWatcher.h"

using permission_watcher_cases::denied;
using permission_watcher_cases::granted;

namespace {

// Each arg() fills the lowest placeholder left, so the order matters: membership(5, 10) yields
// "UserToRoomRelation not found by userId=5 and roomId=10."
QString membership(qint64 userId, qint64 roomId)
{
    return QStringLiteral("UserToRoomRelation not found by userId=%1 and roomId=%2.").arg(userId).arg(roomId);
}

const QString NotTheMessageOwner = QStringLiteral("Requester is not the owner of this text message");
const QString NoUpdate = QStringLiteral(
    "Since there is no permission to update a text message, there is no permission to add an attachment to it.");

// Writes the record straight through the DAO, so no watcher is asked. The room is stored beside
// the message id and has to be the room of that message; the callers keep the two in step, as with
// 210 on message 110 in room 11.
void addAttachment(PermissionsFixture &f, qint64 attachmentId, qint64 textMessageId, qint64 roomId)
{
    f.storage->attachmentDao()->insertAttachment(Attachment(attachmentId, textMessageId, roomId,
                                                            AttachmentState::Initial, QStringLiteral("file.bin"), 10,
                                                            QByteArray(), AttachmentProperties(), 1000, 1000));
}

// Public room 10: author 1, member 2, moderator 3, administrator 8;
// administrator 9 and user 5 are no members, user 5 is the one member of
// room 11. Message 100 is user 1's in the main thread with attachment 200,
// 101 his reply to it with attachment 201, 102 user 2's with attachment 202;
// in room 11, message 110 of user 5 with attachment 210.
Setup attachmentRoom(const char *basic = "")
{
    // The lambda copies the pointer, not the text, so basic must still be valid when the setup
    // runs later. The string literals passed here are.
    return [=](PermissionsFixture &f) {
        f.setBasicPublicRoomPermissions(QString::fromLatin1(basic));
        for (qint64 userId : {1, 2, 3, 5})
            f.addUser(userId);
        f.addAdmin(8);
        f.addAdmin(9);
        f.addRoom(10);
        f.addRoom(11);
        f.addMember(1, 10);
        f.addMember(2, 10);
        f.addModerator(3, 10);
        f.addMember(8, 10);
        f.addMember(5, 11);
        f.addTextMessage(100, 1, 10);
        // The fourth argument makes this a reply to 100. Rights ending in InDiscussion therefore
        // decide about 101 and its attachment 201, those ending in MainThread about 100 and 200.
        f.addTextMessage(101, 1, 10, 100);
        f.addTextMessage(102, 2, 10);
        f.addTextMessage(110, 5, 11);
        addAttachment(f, 200, 100, 10);
        addAttachment(f, 201, 101, 10);
        addAttachment(f, 202, 102, 10);
        addAttachment(f, 210, 110, 11);
    };
}

// The room is fixed to 10, so users 5 and 9 are asked about a room they don't belong to.
MakeWatcher attachToNew(qint64 requester, bool inDiscussion)
{
    return [=](Engine *e) {
        return new CreateAttachmentWithNewTextMessagePermissionWatcher(10, inDiscussion, requester, e, nullptr);
    };
}

// Fits watchers whose constructor takes one id, the requester, the engine and a parent. What the
// id means depends on the watcher: rows for messages pass 100 and up, rows for attachments 200 and
// up.
template<typename Watcher>
MakeWatcher on(qint64 id, qint64 requester)
{
    // No QObject parent will delete the watcher, so it belongs to whoever calls the maker.
    return [=](Engine *e) { return new Watcher(id, requester, e, nullptr); };
}

MakeWatcher downloadWatcher(qint64 requester, const QList<qint64> &attachmentIds)
{
    return [=](Engine *e) { return new DownloadAttachmentPermissionWatcher(attachmentIds, requester, e, nullptr); };
}

// The requester comes first here but third in the watcher's constructor. All three are qint64, so
// the compiler wouldn't notice a swap.
MakeWatcher moveWatcher(qint64 requester, qint64 attachmentId, qint64 targetTextMessageId)
{
    return [=](Engine *e) {
        return new MoveAttachmentToAnotherTextMessagePermissionWatcher(attachmentId, targetTextMessageId, requester,
                                                                       e, nullptr);
    };
}

} // namespace

class AttachmentRightsPermissionWatchersTest : public QObject
{
    Q_OBJECT

private slots:
    void attachToNewMessage_data()
    {
        permission_watcher_cases::addColumns();
        granted("member", attachmentRoom(), attachToNew(2, false));
        denied("main thread without its right", attachmentRoom("canSendFilesIntoRoomInMainThread=D"), attachToNew(2, false));
        // The same denial as in the row above, yet a discussion has a right of its own for sending
        // files, so only the flag inDiscussion turns the result.
        granted("discussion without the main thread right", attachmentRoom("canSendFilesIntoRoomInMainThread=D"),
                attachToNew(2, true));
        denied("discussion without the right to post there", attachmentRoom("canSendTextMessagesInDiscussion=D"),
               attachToNew(2, true));
        denied("no member", attachmentRoom(), attachToNew(5, false), membership(5, 10));
        denied("administrator, no member", attachmentRoom(), attachToNew(9, false), membership(9, 10));
    }
    void attachToNewMessage() { permission_watcher_cases::check(); }

    void attachToExistingMessage_data()
    {
        permission_watcher_cases::addColumns();
        using W = CreateAttachmentForExistingTextMessagePermissionWatcher;
        granted("author", attachmentRoom(), on<W>(100, 1));
        // Message 101 is a reply, so the denied main thread right doesn't touch it; the next row
        // asks the same of 100 and is refused.
        granted("author in a discussion", attachmentRoom("canAttachOrDeleteFilesInOwnTextMessagesInMainThread=D"),
                on<W>(101, 1));
        denied("author without the right of the thread", attachmentRoom("canAttachOrDeleteFilesInOwnTextMessagesInMainThread=D"),
               on<W>(100, 1));
        // The right to attach is left alone here and only the right to edit is gone, which is why
        // the reason is the one about updating.
        denied("author who may not edit", attachmentRoom("canEditOrDeleteOwnTextMessagesInDiscussion=D"), on<W>(101, 1),
               NoUpdate);
        granted("moderator, without any right", attachmentRoom("canSendTextMessagesInMainThread=D"), on<W>(100, 3));
        granted("administrator member", attachmentRoom(), on<W>(102, 8));
        denied("another member", attachmentRoom(), on<W>(100, 2), NotTheMessageOwner);
        // The administrator role doesn't replace membership: user 9 fails with the same reason as
        // the plain user 5 below, while administrator 8, a member, may attach to user 2's message.
        denied("administrator, no member", attachmentRoom(), on<W>(100, 9), membership(9, 10));
        denied("no member", attachmentRoom(), on<W>(100, 5), membership(5, 10));
        denied("missing message", attachmentRoom(), on<W>(999, 1), QStringLiteral("TextMessage not found by textMessageId=999."));
    }
    void attachToExistingMessage() { permission_watcher_cases::check(); }

    void upload_data()
    {
        permission_watcher_cases::addColumns();
        using W = UploadAttachmentPermissionWatcher;
        granted("author", attachmentRoom(), on<W>(200, 1));
        // This row and the next each take away one of two rights and still expect a grant, so
        // either is enough for an upload. The third takes both, in the discussion variant because
        // attachment 201 hangs on a reply.
        granted("author with only the right to send files", attachmentRoom("canAttachOrDeleteFilesInOwnTextMessagesInMainThread=D"),
                on<W>(200, 1));
        granted("author with only the right to attach to his own",
                attachmentRoom("canSendFilesIntoRoomInMainThread=D"), on<W>(200, 1));
        denied("author with neither right",
               attachmentRoom("canSendFilesIntoRoomInDiscussion=D canAttachOrDeleteFilesInOwnTextMessagesInDiscussion=D"),
               on<W>(201, 1));
        granted("moderator", attachmentRoom(), on<W>(202, 3));
        granted("administrator member", attachmentRoom(), on<W>(202, 8));
        denied("another member", attachmentRoom(), on<W>(200, 2), NotTheMessageOwner);
        denied("administrator, no member", attachmentRoom(), on<W>(200, 9));
        denied("missing attachment", attachmentRoom(), on<W>(999, 1), QStringLiteral("Attachment not found by attachmentId=999."));
    }
    void upload() { permission_watcher_cases::check(); }

    void download_data()
    {
        permission_watcher_cases::addColumns();
        // The repeated 200 shows that duplicates in the list do no harm.
        granted("member", attachmentRoom(), downloadWatcher(2, {200, 202, 200}));
        // With no attachment there is no room to check, so even user 5, who is not in room 10, is
        // granted.
        granted("no attachment", attachmentRoom(), downloadWatcher(5, {}));
        // Goes through on(), which passes a bare id instead of a list and so covers the
        // constructor for a single attachment.
        granted("one attachment", attachmentRoom(), on<DownloadAttachmentPermissionWatcher>(202, 2));
        // The ids are taken in list order: 200 is found, 999 ends the search, and 888 is not
        // mentioned in the reason.
        denied("the first missing one", attachmentRoom(), downloadWatcher(2, {200, 999, 888}),
               QStringLiteral("Attachment not found by attachmentId=999."));
        // Attachment 200 alone would pass for user 2. One file from room 11 refuses the whole
        // list, and the reason names that room.
        denied("one of another room", attachmentRoom(), downloadWatcher(2, {200, 210}), membership(2, 11));
        denied("administrator, no member", attachmentRoom(), downloadWatcher(9, {200}), membership(9, 10));
    }
    void download() { permission_watcher_cases::check(); }

    void renameOrDelete_data()
    {
        permission_watcher_cases::addColumns();
        using W = RenameOrDeleteAttachmentPermissionWatcher;
        granted("author", attachmentRoom(), on<W>(200, 1));
        denied("author without the right of the thread",
               attachmentRoom("canAttachOrDeleteFilesInOwnTextMessagesInDiscussion=D"), on<W>(201, 1));
        granted("moderator", attachmentRoom(), on<W>(200, 3));
        // Unlike attaching and uploading, this needs no membership from an administrator: user 9
        // is in no room and may still rename or delete.
        granted("administrator, no member", attachmentRoom(), on<W>(200, 9));
        denied("another member", attachmentRoom(), on<W>(200, 2),
               QStringLiteral("The requester user is not the owner of this attachment"));
        // The missing membership doesn't become the reason, which stays the one about ownership.
        // It shows in the log instead, as the critical line expected by the last argument.
        denied("no member", attachmentRoom(), on<W>(200, 5), QStringLiteral("The requester user is not the owner of this attachment"),
               {QStringLiteral("critical ") + membership(5, 10)});
        denied("missing attachment", attachmentRoom(), on<W>(999, 1), QStringLiteral("Attachment not found by attachmentId=999."));
    }
    void renameOrDelete() { permission_watcher_cases::check(); }

    // Both parts must pass; their reasons are not passed on.
    void move_data()
    {
        permission_watcher_cases::addColumns();
        granted("author, between his messages", attachmentRoom(), moveWatcher(1, 200, 101));
        granted("moderator", attachmentRoom(), moveWatcher(3, 202, 100));
        denied("to another's message", attachmentRoom(), moveWatcher(1, 200, 102));
        // User 2 owns the target 102 but not attachment 200, so the source alone refuses. The row
        // before is the mirror case, where user 1 owns the source and not the target.
        denied("from another's message", attachmentRoom(), moveWatcher(2, 200, 102));
        denied("to a missing message", attachmentRoom(), moveWatcher(1, 200, 999));
        // An administrator may delete the file of a room he is not in, but
        // not take it into one he reads.
        granted("administrator, within a room he reads", attachmentRoom(), moveWatcher(8, 202, 100));
        denied("administrator, out of a room he is not in", attachmentRoom(), moveWatcher(8, 210, 102));
    }
    void move() { permission_watcher_cases::check(); }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the class; without it the meta-object code would be missing when linking.
QTEST_GUILESS_MAIN(AttachmentRightsPermissionWatchersTest)
#include "AttachmentRightsPermissionWatchersTest.moc"
