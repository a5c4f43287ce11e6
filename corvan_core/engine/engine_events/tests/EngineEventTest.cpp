/*
 * Tests the engine event classes mostly through their base class. A data table holds one event of
 * each included event class with its expected kind number and debug text; Qt Test runs
 * typeAndText_data() first and then typeAndText() once per row. Two further tests read payload
 * fields back and copy an event through Qt's meta-type system. The table holds the events by
 * shared pointer to the base, since holding them as EngineEvent values would slice off the derived
 * part that toString() prints.
 */
#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentDownloadTaskCreatedEngineEvent.h"
#include "AttachmentDownloadTaskDeletedEngineEvent.h"
#include "AttachmentDownloadTaskUpdatedEngineEvent.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "AttachmentUploadTaskCreatedEngineEvent.h"
#include "AttachmentUploadTaskDeletedEngineEvent.h"
#include "AttachmentUploadTaskUpdatedEngineEvent.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "LocalDataItemCreatedEngineEvent.h"
#include "LocalDataItemDeletedEngineEvent.h"
#include "LogCapture.h"
#include "RoomCreatedEngineEvent.h"
#include "RoomDeletedEngineEvent.h"
#include "RoomUpdatedEngineEvent.h"
#include "ServerPropertyChangedEngineEvent.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesMarkedAsReadEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserCreatedEngineEvent.h"
#include "UserDeletedEngineEvent.h"
#include "UserPictureChangedEngineEvent.h"
#include "UserPictureDeletedEngineEvent.h"
#include "UserToRoomRelationCreatedEngineEvent.h"
#include "UserToRoomRelationDeletedEngineEvent.h"
#include "UserToRoomRelationUpdatedEngineEvent.h"
#include "UserUpdatedEngineEvent.h"

#include <QSharedPointer>
#include <QTest>

using EngineEventPointer = QSharedPointer<const EngineEvent>;
// Lets a QVariant hold the pointer, which the event column of the test table needs.
Q_DECLARE_METATYPE(EngineEventPointer)

namespace {

// Only the id and the name vary, so two samples with the same id differ just by name, like the old
// and the new value of one user.
User sampleUser(qint64 userId, const QString &userName)
{
    return User(userId, userName, QStringLiteral("0123456789abcdef0123456789abcdef01234567"), UserStatus::Active, false,
                UserProperties(), 1000, 2000);
}

// Everything but the id and the text is fixed, so the "hi" and "ho" messages with id 40 differ in
// their text alone.
TextMessage sampleTextMessage(qint64 textMessageId, const QString &text)
{
    return TextMessage(textMessageId, 3, 12, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                       TextMessageProperties(), 1000, 2000);
}

// Depends on nothing but the id: two calls with 30 give samples with the same values, which the
// "attachment updated" row uses as new and old value.
Attachment sampleAttachment(qint64 attachmentId)
{
    return Attachment(attachmentId, 40, 12, AttachmentState::Initial, QStringLiteral("a.txt"), 10, QByteArray(),
                      AttachmentProperties(), 1000, 2000);
}

} // namespace

// Keeps no state between the tests: each builds the events it needs, so they can run alone or in
// any order.
class EngineEventTest : public QObject
{
    Q_OBJECT

private slots:
    // Every class fixes its own kind, and its debug text shows the payload
    // only where a log reader needs it.
    void typeAndText_data()
    {
        // The column names must match those fetched in typeAndText(), and each row must stream its
        // values in this order: event, type, text.
        QTest::addColumn<EngineEventPointer>("event");
        // The kind is given as a plain number instead of an enumerator, so renumbering the enum
        // fails the test; with enumerators both sides would move together.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");

        // Given out of order on purpose: the set sorts its elements, so the expected texts list
        // {1,5,9}.
        const FlatSet<qint64> users{9, 1, 5};
        // Debug texts show only how many attachments there are, so these two ids appear as
        // size()=2.
        const QList<qint64> twoAttachments{30, 31};

        // UserCreatedEngineEvent doesn't override toString(), so the base class text is expected:
        // the name of the kind and empty brackets, without the id 5.
        QTest::newRow("user created") << EngineEventPointer(new UserCreatedEngineEvent(5)) << 0
                                      << "UserCreatedEngineEvent[]";
        QTest::newRow("user updated") << EngineEventPointer(new UserUpdatedEngineEvent(
                                             sampleUser(5, QStringLiteral("b")), sampleUser(5, QStringLiteral("a"))))
                                      << 1 << "UserUpdatedEngineEvent[]";
        QTest::newRow("user deleted") << EngineEventPointer(new UserDeletedEngineEvent(5, twoAttachments, users)) << 2
                                      << "UserDeletedEngineEvent[m_userId=5, m_deletedAttachmentIds.size()=2, "
                                         "m_usersToNotify={1,5,9}]";
        // The numbers jump from 2 to 4 because no class carries kind 3. The text shows the user id
        // 7 but nothing of the image data.
        QTest::newRow("user picture changed") << EngineEventPointer(new UserPictureChangedEngineEvent(
                                                     UserPicture(7, "png", UserPictureProperties(), 1, 2)))
                                              << 4
                                              << "UserPictureChangedEngineEvent[m_userId=7]";
        // A negative id checks that the sign reaches the text.
        QTest::newRow("user picture deleted") << EngineEventPointer(new UserPictureDeletedEngineEvent(-7)) << 5
                                              << "UserPictureDeletedEngineEvent[m_userId=-7]";
        QTest::newRow("room created") << EngineEventPointer(new RoomCreatedEngineEvent(12)) << 6
                                      << "RoomCreatedEngineEvent[m_roomId=12]";
        QTest::newRow("room updated") << EngineEventPointer(new RoomUpdatedEngineEvent(12)) << 7
                                      << "RoomUpdatedEngineEvent[m_roomId=12]";
        // An empty list and an empty set aren't left out of the text: they print as size 0 and {}.
        QTest::newRow("room deleted, nothing attached, nobody to tell")
            << EngineEventPointer(new RoomDeletedEngineEvent(12, {}, {})) << 8
            << "RoomDeletedEngineEvent[m_roomId=12, m_deletedAttachmentIds.size()=0, m_usersToNotify={}]";
        QTest::newRow("chat history cleared")
            << EngineEventPointer(new ChatHistoryClearedEngineEvent(12, twoAttachments, users)) << 9
            << "ChatHistoryClearedEngineEvent[m_roomId=12, m_deletedAttachmentIds.size()=2, m_usersToNotify={1,5,9}]";
        // The two ids differ, so an event that swapped user and room would fail here.
        QTest::newRow("relation created") << EngineEventPointer(new UserToRoomRelationCreatedEngineEvent(3, 12)) << 10
                                          << "UserToRoomRelationCreatedEngineEvent[m_userId=3, m_roomId=12]";
        QTest::newRow("relation updated") << EngineEventPointer(new UserToRoomRelationUpdatedEngineEvent(3, 12)) << 11
                                          << "UserToRoomRelationUpdatedEngineEvent[m_userId=3, m_roomId=12]";
        QTest::newRow("relation deleted")
            << EngineEventPointer(new UserToRoomRelationDeletedEngineEvent(3, 12, users)) << 12
            << "UserToRoomRelationDeletedEngineEvent[m_userId=3, m_roomId=12, m_usersToNotify={1,5,9}]";

        // The expected texts below take the sets' own toString(), so the rows check how the events
        // embed that text and not how a set is formatted.
        const TextMessageSet created(QList<TextMessage>{sampleTextMessage(40, QStringLiteral("hi"))});
        const TextMessageSet old(QList<TextMessage>{sampleTextMessage(40, QStringLiteral("ho"))});
        // The + operator binds tighter than <<, so the expected text is joined first and then
        // streamed as a single value.
        QTest::newRow("messages created") << EngineEventPointer(new TextMessagesCreatedEngineEvent(created, false))
                                          << 13
                                          << "TextMessagesCreatedEngineEvent[m_textMessages=" + created.toString()
                                                 + ", m_isNewlyCreated=false]";
        // The new messages are passed first and the old ones second, and the text lists them in
        // the same order.
        QTest::newRow("messages updated") << EngineEventPointer(new TextMessagesUpdatedEngineEvent(created, old)) << 14
                                          << "TextMessagesUpdatedEngineEvent[m_textMessages=" + created.toString()
                                                 + ", m_oldTextMessages=" + old.toString() + "]";
        // The event is built from a whole message, yet its text shows none of it.
        QTest::newRow("message deleted") << EngineEventPointer(new TextMessageDeletedEngineEvent(
                                                sampleTextMessage(40, QStringLiteral("hi"))))
                                         << 15 << "TextMessageDeletedEngineEvent[]";
        QTest::newRow("attachment created") << EngineEventPointer(new AttachmentCreatedEngineEvent(sampleAttachment(30)))
                                            << 16 << "AttachmentCreatedEngineEvent[]";
        QTest::newRow("attachment updated") << EngineEventPointer(new AttachmentUpdatedEngineEvent(
                                                   sampleAttachment(30), sampleAttachment(30)))
                                            << 17 << "AttachmentUpdatedEngineEvent[]";
        // Neither id shows in the text, so this row can't tell whether they are swapped; payload()
        // checks that.
        QTest::newRow("attachment deleted") << EngineEventPointer(new AttachmentDeletedEngineEvent(30, 40)) << 18
                                            << "AttachmentDeletedEngineEvent[]";

        // The two tasks differ in their state alone, like two successive values of the same task.
        const AttachmentUploadTask upload(30, QStringLiteral("/up/30"), AttachmentUploadTaskState::Active);
        const AttachmentUploadTask paused(30, QStringLiteral("/up/30"), AttachmentUploadTaskState::Paused);
        const Attachment attachment = sampleAttachment(30);
        QTest::newRow("upload task created")
            << EngineEventPointer(new AttachmentUploadTaskCreatedEngineEvent(upload, attachment)) << 19
            << "AttachmentUploadTaskCreatedEngineEvent[m_attachmentUploadTask=" + upload.toString()
                   + ", m_attachment=" + attachment.toString() + "]";
        // The paused task is the new value here and the active one the old.
        QTest::newRow("upload task updated")
            << EngineEventPointer(new AttachmentUploadTaskUpdatedEngineEvent(paused, upload)) << 20
            << "AttachmentUploadTaskUpdatedEngineEvent[m_attachmentUploadTask=" + paused.toString()
                   + ", m_oldAttachmentUploadTask=" + upload.toString() + "]";
        QTest::newRow("upload task deleted")
            << EngineEventPointer(new AttachmentUploadTaskDeletedEngineEvent(upload)) << 21
            << "AttachmentUploadTaskDeletedEngineEvent[m_deletedAttachmentUploadTask=" + upload.toString() + "]";

        // As with the uploads, only the state differs. The completed task serves as the new value
        // of the update and as the deleted task.
        const AttachmentDownloadTask download(30, QStringLiteral("/down/30"), AttachmentDownloadTaskState::Active);
        const AttachmentDownloadTask done(30, QStringLiteral("/down/30"), AttachmentDownloadTaskState::Completed);
        QTest::newRow("download task created")
            << EngineEventPointer(new AttachmentDownloadTaskCreatedEngineEvent(download, attachment)) << 22
            << "AttachmentDownloadTaskCreatedEngineEvent[m_attachmentDownloadTask=" + download.toString()
                   + ", m_attachment=" + attachment.toString() + "]";
        QTest::newRow("download task updated")
            << EngineEventPointer(new AttachmentDownloadTaskUpdatedEngineEvent(done, download)) << 23
            << "AttachmentDownloadTaskUpdatedEngineEvent[m_attachmentDownloadTask=" + done.toString()
                   + ", m_oldAttachmentDownloadTask=" + download.toString() + "]";
        QTest::newRow("download task deleted")
            << EngineEventPointer(new AttachmentDownloadTaskDeletedEngineEvent(done)) << 24
            << "AttachmentDownloadTaskDeletedEngineEvent[m_deletedAttachmentDownloadTask=" + done.toString() + "]";

        // The data must be set before the rows are added, because their expected texts are taken
        // from the item at that point.
        LocalDataItem item(8, LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray());
        item.setDataAsTextMessagesReadTimestamps({{40, 5000}, {41, 5000}});
        QTest::newRow("local data item created") << EngineEventPointer(new LocalDataItemCreatedEngineEvent(item)) << 25
                                                 << "LocalDataItemCreatedEngineEvent[m_localDataItem=" + item.toString()
                                                        + "]";
        // The number goes from 25 to 27, as no class carries kind 26.
        QTest::newRow("local data item deleted") << EngineEventPointer(new LocalDataItemDeletedEngineEvent(item)) << 27
                                                 << "LocalDataItemDeletedEngineEvent[m_localDataItem=" + item.toString()
                                                        + "]";

        // The explicit length takes just the two bytes of the literal, without its terminating
        // zero.
        const ServerProperty serverId(ServerPropertyType::ServerId, QByteArray("\x01\x02", 2));
        // The old value is a default-constructed property, whose text must be embedded like that
        // of a filled one.
        QTest::newRow("server property changed")
            << EngineEventPointer(new ServerPropertyChangedEngineEvent(serverId, ServerProperty())) << 28
            << "ServerPropertyChangedEngineEvent[m_serverProperty=" + serverId.toString()
                   + ", m_oldServerProperty=" + ServerProperty().toString() + "]";
        // The 77 must not show up: the text is the same for whatever id is passed.
        QTest::newRow("marked as read, whoever the reader")
            << EngineEventPointer(new TextMessagesMarkedAsReadEngineEvent(77)) << 29
            << "TextMessagesMarkedAsReadEngineEvent[]";
    }

    // Calls go through the base pointer, so the virtual toString() is checked the way a subscriber
    // holding an EngineEvent reference would reach it.
    void typeAndText()
    {
        QFETCH(EngineEventPointer, event);
        QFETCH(int, type);
        QFETCH(QString, text);
        // Has to exist before the calls below, so that it can catch what they log.
        LogCapture capture;
        QCOMPARE(event->type().toInt(), type);
        QCOMPARE(event->toString(), text);
        // No output is allowed: a kind number without a name would leave a critical line here, as
        // EngineEventTypeTest expects for 30.
        QCOMPARE(capture.lines(), QStringList());
    }

    // The payload travels unchanged: subscribers read the fields they were given.
    void payload()
    {
        // The attachment ids are unsorted and hold 31 twice, to show that the list is passed on as
        // it is, while the set comes back sorted.
        const UserDeletedEngineEvent deleted(5, {31, 30, 31}, FlatSet<qint64>{9, 1});
        QCOMPARE(deleted.userId(), 5);
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into several macro arguments.
        QCOMPARE(deleted.deletedAttachmentIds(), (QList<qint64>{31, 30, 31}));
        QCOMPARE(deleted.usersToNotify().list(), (QList<qint64>{1, 9}));

        // Same id but different names, so a mix-up of the new and the old user would be noticed.
        const UserUpdatedEngineEvent updated(sampleUser(5, QStringLiteral("new")), sampleUser(5, QStringLiteral("old")));
        QCOMPARE(updated.user().userName(), QStringLiteral("new"));
        QCOMPARE(updated.oldUser().userName(), QStringLiteral("old"));

        // The event keeps no separate user id: the 7 comes back out of the picture itself.
        const UserPictureChangedEngineEvent pictureChanged(UserPicture(7, "png", UserPictureProperties(), 1, 2));
        QCOMPARE(pictureChanged.userId(), 7);
        QCOMPARE(pictureChanged.userPicture().imageData(), QByteArray("png"));
        // The two times differ, so exchanging them would fail.
        QCOMPARE(pictureChanged.userPicture().createdUtcMillis(), 1);
        QCOMPARE(pictureChanged.userPicture().lastModifiedUtcMillis(), 2);

        const AttachmentDeletedEngineEvent attachmentDeleted(30, 40);
        QCOMPARE(attachmentDeleted.attachmentId(), 30);
        QCOMPARE(attachmentDeleted.textMessageId(), 40);
    }

    // A copy made through the registered meta-type (what a queued
    // connection would deliver) keeps the kind and nothing of the payload.
    void metaTypeCopyKeepsOnlyTheKind()
    {
        // Registering makes the type known by its name, which the lookup on the next line depends
        // on.
        const QMetaType metaType(qRegisterMetaType<EngineEvent>());
        QCOMPARE(QMetaType::fromName("EngineEvent"), metaType);

        const RoomDeletedEngineEvent event(12, {30}, FlatSet<qint64>{3});
        // create() takes an untyped pointer and reads an EngineEvent there, so it must get the
        // address of the base part; the reference provides that conversion.
        const EngineEvent &base = event;
        // Copy-constructs a plain EngineEvent on the heap, which leaves behind the room id, the
        // attachment ids and the users.
        void *copy = metaType.create(&base);
        QVERIFY(copy);
        const auto *sliced = static_cast<const EngineEvent *>(copy);
        QCOMPARE(sliced->type(), EngineEventType(EngineEventType::RoomDeleted));
        // The copy is no longer a RoomDeletedEngineEvent, so the base toString() runs: the name
        // comes from the kind, and m_roomId=12 is gone.
        QCOMPARE(sliced->toString(), QStringLiteral("RoomDeletedEngineEvent[]"));
        // What create() allocated belongs to the caller and has to be released through the same
        // meta-type.
        metaType.destroy(copy);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(EngineEventTest)
#include "EngineEventTest.moc"
