/*
 * Builds an engine over a throwaway database and turns its rows and events into short strings that
 * tests compare as lists. Rows go in through the DAOs of the storage cache, past the engine, and
 * come back through the same DAOs as colon-separated text. EventLog listens to the engine's event
 * signal and keeps one line per event, worded by describeEvent() or another function if a test
 * passes one. A separate check drives an engine through repeated changes and compares stored with
 * announced times. The engine owns the storage, so nothing taken from a fixture may be used after
 * its engine is gone.
 */
#pragma once

#include "AttachmentCreatedEngineEvent.h"
#include "AttachmentDao.h"
#include "AttachmentDeletedEngineEvent.h"
#include "AttachmentDownloadTaskCreatedEngineEvent.h"
#include "AttachmentDownloadTaskDao.h"
#include "AttachmentDownloadTaskDeletedEngineEvent.h"
#include "AttachmentDownloadTaskUpdatedEngineEvent.h"
#include "AttachmentUpdatedEngineEvent.h"
#include "AttachmentUploadTaskCreatedEngineEvent.h"
#include "AttachmentUploadTaskDao.h"
#include "AttachmentUploadTaskDeletedEngineEvent.h"
#include "AttachmentUploadTaskUpdatedEngineEvent.h"
#include "EngineImpl.h"
#include "FileSizeLimit.h"
#include "LocalDataItemCreatedEngineEvent.h"
#include "LocalDataItemDeletedEngineEvent.h"
#include "RoomDao.h"
#include "StorageCacheImpl.h"
#include "StorageImpl.h"
#include "TextMessageDao.h"
#include "TextMessageDeletedEngineEvent.h"
#include "TextMessagesCreatedEngineEvent.h"
#include "TextMessagesMarkedAsReadEngineEvent.h"
#include "TextMessagesUpdatedEngineEvent.h"
#include "UserDao.h"
#include "UserToRoomRelationDao.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// The engine on a fresh database, as the server builds it: the SQL storage
// behind the storage cache behind the engine. Rows that a test only needs
// to exist are written straight through the DAOs, which announce nothing.
struct EngineFixture
{
    // The order of the members matters. They are initialised from top to bottom, as each needs the
    // one before it, and destroyed from bottom to top, so the engine closes the database before
    // the temporary folder is removed.
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("corvan.db"));
    // A plain pointer, because the engine becomes the parent of the cache and deletes it. Once the
    // engine is reset, this pointer dangles.
    StorageCache *storage = storage_cache_impl::StorageCacheImpl::create(new StorageImpl(path), nullptr);
    std::unique_ptr<engine_impl::EngineImpl> engine = std::make_unique<engine_impl::EngineImpl>(storage, nullptr);
    // The memberships load into the storage cache with progress lines on
    // first use; loaded here, a test that captures a call's log lines sees
    // only that call's.
    qsizetype loadedMemberships = storage->userToRoomRelationDao()->selectAllUserToRoomRelations().size();

    // Stores an active user with a fixed password text. No engine event goes out, so an EventLog
    // stays empty however many users are added.
    void addUser(qint64 userId, const QString &userName, bool isAdmin = false, const QString &emailAddress = {})
    {
        UserProperties properties;
        // Without an address the property is left untouched rather than set to an empty string.
        if (!emailAddress.isEmpty())
            properties.setEmailAddress(emailAddress);
        storage->userDao()->insertOrReplaceUser(User(userId, userName, QStringLiteral("hash"), UserStatus::Active,
                                                     isAdmin, properties, 1000, 1000));
    }

    // Every room gets the same name and is public, so tests that use several rooms tell them apart
    // by id.
    void addRoom(qint64 roomId)
    {
        storage->roomDao()->insertOrReplaceRoom(
            Room(roomId, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1000, 1000));
    }

    // Runs the writes in a turn of their own whose COMMIT fails on a full
    // disk, so that SQLite rolls the turn back; true once the storage has
    // reported it so. The COMMIT's exception needs a TestApplication.
    bool runLostTurn(const std::function<void()> &writes)
    {
        // The spy has to exist before the writes so that it counts every turn that ends from here
        // on. Writes still uncommitted at this point would share the turn and be lost with it, so
        // a caller first waits for its earlier turn to end.
        QSignalSpy ended(storage, &Storage::writeTransactionEnded);
        {
            // The limit covers the wait as well as the writes, because the turn ends in the event
            // loop that the wait runs. It is lifted at the end of the block, so later writes have
            // room again.
            FileSizeLimit full(4096);
            writes();
            // False here means that no turn ended within ten seconds, which is a different failure
            // from a turn that was committed.
            if (!ended.wait(10000))
                return false;
        }
        // Exactly one turn may have ended, and the signal's argument must be false. The size is
        // tested first, so first() is not called on an empty list. Writes spread over two turns
        // also give false.
        return ended.size() == 1 && !ended.first().first().toBool();
    }

    // A top-level message when parentTextMessageId is 0.
    void addTextMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId = 0)
    {
        storage->textMessageDao()->insertTextMessage(textMessage(textMessageId, userId, roomId, parentTextMessageId));
    }

    // Builds the message without storing it, so a test can hand it to an engine or compare against
    // it. addTextMessage() goes through here too, which keeps stored and built messages alike.
    static TextMessage textMessage(qint64 textMessageId, qint64 userId, qint64 roomId, qint64 parentTextMessageId = 0,
                                   const QString &text = QStringLiteral("text"))
    {
        return TextMessage(textMessageId, userId, roomId, parentTextMessageId, TextMessageType::Regular,
                           TextMarkupType::TextPlain, text, TextMessageProperties(), 1000, 1000);
    }

    // The stored attachment is in the Initial state. For another state, build one with
    // attachment() and insert it through the DAO.
    void addAttachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, qint64 fileSize = 10)
    {
        storage->attachmentDao()->insertAttachment(attachment(attachmentId, textMessageId, roomId, fileSize));
    }

    // Touches no database. Name, content and properties are the same for all attachments built
    // here, so the ids, the size and the state are what tells two of them apart.
    static Attachment attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, qint64 fileSize = 10,
                                 AttachmentState state = AttachmentState::Initial)
    {
        return Attachment(attachmentId, textMessageId, roomId, state, QStringLiteral("file.bin"), fileSize,
                          QByteArray(), AttachmentProperties(), 1000, 1000);
    }

    // "textMessageId:userId:roomId:parentTextMessageId" for every stored message.
    QStringList textMessages()
    {
        QStringList result;
        // The ids are read first because the messages are fetched by id. Nothing is sorted here,
        // so the lines come in the order in which the set yields its messages, and a test that
        // compares whole lists depends on it.
        const FlatSet<qint64> ids = storage->textMessageDao()->selectAllTextMessageIds();
        const TextMessageSet messages = storage->textMessageDao()->selectTextMessagesByTextMessageIds(ids);
        for (const TextMessage &message : messages.textMessages())
            result.append(textMessageText(message));
        return result;
    }

    static QString textMessageText(const TextMessage &message)
    {
        // Each arg() fills the lowest marker left. Message 5 of user 1 in room 10 without a parent
        // reads "5:1:10:0", and a reply to it with id 6 reads "6:1:10:5".
        return QStringLiteral("%1:%2:%3:%4")
            .arg(message.textMessageId())
            .arg(message.userId())
            .arg(message.roomId())
            .arg(message.parentTextMessageId());
    }

    // "attachmentId:textMessageId:roomId:state" for the given attachments.
    QStringList attachments(const QList<qint64> &attachmentIds)
    {
        QStringList result;
        const AttachmentSet stored = storage->attachmentDao()->selectAttachmentsByAttachmentIds(attachmentIds);
        for (const Attachment &attachment : stored.attachments())
            result.append(attachmentText(attachment));
        return result;
    }

    static QString attachmentText(const Attachment &attachment)
    {
        // A null attachment gets a word of its own, so that it cannot be mistaken for one whose
        // ids are all 0.
        if (attachment.isNull())
            return QStringLiteral("null");
        return QStringLiteral("%1:%2:%3:%4")
            .arg(attachment.attachmentId())
            .arg(attachment.textMessageId())
            .arg(attachment.roomId())
            .arg(attachment.attachmentState().name());
    }

    // "up:attachmentId:state" and "down:attachmentId:state" for every task.
    QStringList transferTasks()
    {
        // Uploads are listed before downloads, whatever order the tasks were created in, so
        // expected lists must keep to these two blocks.
        QStringList result;
        for (const AttachmentUploadTask &task : storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks())
            result.append(QStringLiteral("up:%1:%2").arg(task.attachmentId()).arg(task.state().name()));
        for (const AttachmentDownloadTask &task :
             storage->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks())
            result.append(QStringLiteral("down:%1:%2").arg(task.attachmentId()).arg(task.state().name()));
        return result;
    }

    // "user:room", with ":m" for a moderator.
    void addMembers(const QStringList &members)
    {
        for (const QString &member : members)
            storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relationFromText(member));
    }

    // Gives the same text form that addMembers() takes, so a test can compare directly with what
    // it put in. Of the properties only the moderator flag shows.
    QStringList members() { return membersText(storage->userToRoomRelationDao()->selectAllUserToRoomRelations()); }

    static UserToRoomRelation relationFromText(const QString &text)
    {
        // "3:10" splits into two parts and "3:10:m" into three. value(2) yields an empty string
        // when the third part is absent, while at(0) and at(1) require their parts to exist, so a
        // text without a colon is not allowed.
        const QStringList parts = text.split(QLatin1Char(':'));
        UserToRoomRelationProperties properties;
        // Any third part other than "m" is ignored and leaves the default properties.
        if (parts.value(2) == QLatin1String("m"))
            properties = UserToRoomRelationProperties(true, false, false, false, RoomPermissions());
        return UserToRoomRelation(parts.at(0).toLongLong(), parts.at(1).toLongLong(), properties);
    }

    static QString relationText(const UserToRoomRelation &relation)
    {
        if (relation.isNull())
            return QStringLiteral("null");
        // The third marker directly follows the second, so an ordinary member leaves no trailing
        // colon: "3:10" against "3:10:m".
        return QStringLiteral("%1:%2%3")
            .arg(relation.userId())
            .arg(relation.roomId())
            .arg(relation.properties().isModerator() ? QStringLiteral(":m") : QString());
    }

    static QStringList membersText(const UserToRoomRelationSet &relations)
    {
        QStringList result;
        for (const UserToRoomRelation &relation : relations.relations())
            result.append(relationText(relation));
        return result;
    }

    // Ids 3 and 7 give "{3,7}" and an empty set gives "{}", the form in which the debug text of
    // events shows its sets of users.
    static QString idsText(const FlatSet<qint64> &ids)
    {
        QStringList parts;
        for (qint64 id : ids.list())
            parts.append(QString::number(id));
        return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
    }
};

// What a subscriber reads from the events of messages, attachments, their
// transfer tasks and local data items; the debug text of any other event.
inline QString describeEvent(const EngineEvent &event)
{
    // Despite its name it gives the full four-part text of each message, separated by spaces.
    auto ids = [](const TextMessageSet &messages) {
        QStringList parts;
        for (const TextMessage &message : messages.textMessages())
            parts.append(EngineFixture::textMessageText(message));
        return parts.join(QLatin1Char(' '));
    };
    // The casts below are unchecked and rely on the type value matching the class of the object.
    // The event must therefore be the one the emitter passed, over a direct connection: a queued
    // copy keeps its type but has none of the fields that the casts reach for.
    switch (event.type().value()) {
    case EngineEventType::TextMessagesCreated: {
        const auto &created = static_cast<const TextMessagesCreatedEngineEvent &>(event);
        // Both strings go into one arg() call, which fills the markers in a single pass, so a
        // percent sign in an inserted text is not taken for a marker. A new message reads
        // "messages created newly 5:1:10:0".
        return QStringLiteral("messages created%1 %2")
            .arg(created.isNewlyCreated() ? QStringLiteral(" newly") : QString(), ids(created.textMessages()));
    }
    case EngineEventType::TextMessagesUpdated: {
        const auto &updated = static_cast<const TextMessagesUpdatedEngineEvent &>(event);
        // The new state comes first and the old one after "from", as in the other update texts
        // below.
        return QStringLiteral("messages updated %1 from %2")
            .arg(ids(updated.textMessages()), ids(updated.oldTextMessages()));
    }
    case EngineEventType::TextMessageDeleted:
        return QStringLiteral("message deleted ")
               + EngineFixture::textMessageText(static_cast<const TextMessageDeletedEngineEvent &>(event).textMessage());
    case EngineEventType::TextMessagesMarkedAsRead:
        // Names the user who read but not the messages, so a test that cares about those has to
        // check the storage.
        return QStringLiteral("marked as read by %1")
            .arg(static_cast<const TextMessagesMarkedAsReadEngineEvent &>(event).userId());
    case EngineEventType::AttachmentCreated:
        return QStringLiteral("attachment created ")
               + EngineFixture::attachmentText(static_cast<const AttachmentCreatedEngineEvent &>(event).attachment());
    case EngineEventType::AttachmentUpdated: {
        const auto &updated = static_cast<const AttachmentUpdatedEngineEvent &>(event);
        return QStringLiteral("attachment updated %1 from %2")
            .arg(EngineFixture::attachmentText(updated.attachment()),
                 EngineFixture::attachmentText(updated.oldAttachment()));
    }
    case EngineEventType::AttachmentDeleted: {
        const auto &deleted = static_cast<const AttachmentDeletedEngineEvent &>(event);
        // Reads two ids straight from the event, unlike the created and updated cases, which print
        // a whole attachment.
        return QStringLiteral("attachment deleted %1 of %2").arg(deleted.attachmentId()).arg(deleted.textMessageId());
    }
    case EngineEventType::AttachmentUploadTaskCreated: {
        const auto &created = static_cast<const AttachmentUploadTaskCreatedEngineEvent &>(event);
        // The first arg() fills %1 with the number, and the two-string call then fills %2 and %3
        // together.
        return QStringLiteral("up created %1:%2 for %3")
            .arg(created.attachmentUploadTask().attachmentId())
            .arg(created.attachmentUploadTask().state().name(), EngineFixture::attachmentText(created.attachment()));
    }
    case EngineEventType::AttachmentUploadTaskUpdated: {
        const auto &updated = static_cast<const AttachmentUploadTaskUpdatedEngineEvent &>(event);
        // The id is taken from the new task alone, and the old task contributes its state.
        return QStringLiteral("up updated %1:%2 from %3")
            .arg(updated.attachmentUploadTask().attachmentId())
            .arg(updated.attachmentUploadTask().state().name(), updated.oldAttachmentUploadTask().state().name());
    }
    case EngineEventType::AttachmentUploadTaskDeleted:
        return QStringLiteral("up deleted %1").arg(
            static_cast<const AttachmentUploadTaskDeletedEngineEvent &>(event).deletedAttachmentUploadTask().attachmentId());
    case EngineEventType::AttachmentDownloadTaskCreated: {
        const auto &created = static_cast<const AttachmentDownloadTaskCreatedEngineEvent &>(event);
        return QStringLiteral("down created %1:%2 for %3")
            .arg(created.attachmentDownloadTask().attachmentId())
            .arg(created.attachmentDownloadTask().state().name(), EngineFixture::attachmentText(created.attachment()));
    }
    case EngineEventType::AttachmentDownloadTaskUpdated: {
        const auto &updated = static_cast<const AttachmentDownloadTaskUpdatedEngineEvent &>(event);
        return QStringLiteral("down updated %1:%2 from %3")
            .arg(updated.attachmentDownloadTask().attachmentId())
            .arg(updated.attachmentDownloadTask().state().name(), updated.oldAttachmentDownloadTask().state().name());
    }
    case EngineEventType::AttachmentDownloadTaskDeleted:
        return QStringLiteral("down deleted %1")
            .arg(static_cast<const AttachmentDownloadTaskDeletedEngineEvent &>(event)
                     .deletedAttachmentDownloadTask()
                     .attachmentId());
    case EngineEventType::LocalDataItemCreated: {
        const LocalDataItem &item = static_cast<const LocalDataItemCreatedEngineEvent &>(event).localDataItem();
        // The size stands in for the data, so two items of equal length differ here by id only.
        return QStringLiteral("item created %1 with %2").arg(item.localDataItemId()).arg(item.data().size());
    }
    case EngineEventType::LocalDataItemDeleted: {
        const LocalDataItem &item = static_cast<const LocalDataItemDeletedEngineEvent &>(event).localDataItem();
        return QStringLiteral("item deleted %1 %2").arg(item.localDataItemId()).arg(item.dataType().name());
    }
    default:
        // An event kind without a case of its own still leaves a readable line, so an unexpected
        // event shows up in a comparison instead of vanishing.
        return event.toString();
    }
}

// Every engine event in the order subscribers receive it, as its debug text
// or as a test's own description.
class EventLog : public QObject
{
public:
    using Describe = std::function<QString(const EngineEvent &)>;

    // Records from its construction on, so rows and changes made earlier leave no line.
    // Subscribers are called in connection order: a log made before another subscriber notes an
    // event ahead of whatever that subscriber triggers. With the log as context object, the
    // connection ends when the log is destroyed.
    explicit EventLog(Engine *engine, Describe describe = {}) : m_describe(std::move(describe))
    {
        connect(engine, &Engine::engineEvent, this, [this](const EngineEvent &event) {
            // The text is made at once, because the event is a reference to the emitter's object
            // and may be gone after the emit.
            m_events.append(m_describe ? m_describe(event) : event.toString());
        });
    }

    // Returns a copy, so a list taken earlier does not grow with later events.
    QStringList events() const { return m_events; }

private:
    Describe m_describe;
    QStringList m_events;
};

// Makes changes one after another, so that several fall in one millisecond:
// each must leave a stored modification time later than the one before, and
// the event that announces it, where `announcedTime` reads a time from it,
// must carry that time.
inline void checkModificationTimesMoveOn(
    Engine *engine, const std::function<void(int)> &change, const std::function<qint64()> &storedTime,
    const std::function<std::optional<qint64>(const EngineEvent &)> &announcedTime = {})
{
    QList<qint64> announced;
    // Ends the connection when this function returns. Without it the lambda would stay connected
    // to the engine and refer to locals that no longer exist.
    QObject context;
    if (announcedTime) {
        QObject::connect(engine, &Engine::engineEvent, &context, [&](const EngineEvent &event) {
            // Tests whether a time is present, not whether it is nonzero. Events that yield no
            // time are skipped and do not count as announcements.
            if (const std::optional<qint64> time = announcedTime(event))
                announced.append(*time);
        });
    }
    // The row must be stored before the call, since its time is the baseline for the first change.
    qint64 previous = storedTime();
    for (int n = 0; n < 50; ++n) {
        change(n);
        const qint64 lastModified = storedTime();
        // Strictly later is required. If the clock stands at 5000 for three changes, stored times
        // of 5000, 5001 and 5002 pass, while 5000 twice fails. A failing check returns from this
        // function only, and the calling test goes on after it.
        QVERIFY2(lastModified > previous,
                 qPrintable(QStringLiteral("change %1: %2 after %3").arg(n).arg(lastModified).arg(previous)));
        if (announcedTime) {
            // One announcement per change, no more and no fewer: after the change with n = 0 the
            // list must hold one time, after n = 1 two.
            QCOMPARE(announced.size(), n + 1);
            QCOMPARE(announced.last(), lastModified);
        }
        previous = lastModified;
    }
}
