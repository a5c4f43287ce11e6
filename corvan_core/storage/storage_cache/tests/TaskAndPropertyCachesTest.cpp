/*
 * Compares the caches for attachment tasks, server properties and local data items with the tables
 * behind them. Each test has two ways to the same rows: fixture.cache, the storage under test, and
 * fixture.sql, the wrapped storage, whose writes the cache does not notice. A row written through
 * fixture.sql therefore tells a remembered answer, which lacks it, from one read anew, which has
 * it. The task tests describe writes as short strings, run them through member function pointers,
 * and compare the results as text, so upload and download tasks share one set of rows.
 */
#include "CacheFixture.h"

#include <QTest>

namespace {

// "+id:path:state" writes a task, "-id" deletes one.
template<typename Dao, typename Task, typename State>
void applyTaskOperation(Dao *dao, const QString &operation, void (Dao::*insert)(const Task &),
                        void (Dao::*remove)(qint64))
{
    // The sign is cut off before splitting: "+4:d:1" gives the parts 4, d and 1, and "-2" gives
    // the single part 2. Parts 1 and 2 exist for a write only, so they are read in that branch
    // alone. A path must not contain a colon.
    const QStringList parts = operation.mid(1).split(QLatin1Char(':'));
    if (operation.startsWith(QLatin1Char('+')))
        (dao->*insert)(Task(parts.at(0).toLongLong(), parts.at(1), State::fromInt(parts.at(2).toInt())));
    else
        (dao->*remove)(parts.at(0).toLongLong());
}

// Writes tasks in the same id:path:state form as the operations, and keeps the order of the list,
// so a comparison also checks the sorting.
template<typename Task>
QStringList taskTexts(const QList<Task> &tasks)
{
    QStringList texts;
    for (const Task &task : tasks)
        texts.append(QStringLiteral("%1:%2:%3").arg(task.attachmentId()).arg(task.filePathName()).arg(task.state().toInt()));
    return texts;
}

} // namespace

class TaskAndPropertyCachesTest : public QObject
{
    Q_OBJECT

private slots:
    void taskCachesFollowTheirWrites_data()
    {
        QTest::addColumn<bool>("download");
        QTest::addColumn<bool>("loadFirst");
        QTest::addColumn<QStringList>("operations");
        QTest::addColumn<QStringList>("tasks");
        // Two kinds of task times two loading states give four passes over the rows below, each
        // row with a name of its own.
        for (const bool download : {false, true}) {
            for (const bool loadFirst : {false, true}) {
                const QString when = QStringLiteral("%1, %2").arg(download ? "download" : "upload",
                                                                   loadFirst ? "loaded" : "not loaded");
                // Task 2 is already in the table when the operations run, so it shows up between
                // the new tasks 1 and 4 although 4 was written first. An implementation that
                // appended to its loaded list would give 2, 4, 1.
                QTest::addRow("%s: inserted in any order, listed by id", qPrintable(when))
                    << download << loadFirst << QStringList{"+4:d:1", "+1:a:2"}
                    << QStringList{"1:a:2", "2:b:1", "4:d:1"};
                // The write has the id of the stored task, so the list must still hold one entry,
                // now with path c and state 2.
                QTest::addRow("%s: replaced in place", qPrintable(when))
                    << download << loadFirst << QStringList{"+2:c:2"} << QStringList{"2:c:2"};
                QTest::addRow("%s: deleted", qPrintable(when))
                    << download << loadFirst << QStringList{"+3:c:1", "-2"} << QStringList{"3:c:1"};
                // Deleting an id without a task is allowed and leaves task 2 as it was.
                QTest::addRow("%s: deleting a missing task", qPrintable(when))
                    << download << loadFirst << QStringList{"-3"} << QStringList{"2:b:1"};
            }
        }
    }

    void taskCachesFollowTheirWrites()
    {
        QFETCH(bool, download);
        QFETCH(bool, loadFirst);
        QFETCH(QStringList, operations);
        QFETCH(QStringList, tasks);
        CacheFixture fixture;
        fixture.addUsersAndRooms(1, 1);
        // A task can only be written for an attachment that exists, so the ids 1 to 4 used by the
        // operations get theirs here.
        for (qint64 attachmentId = 1; attachmentId <= 4; ++attachmentId)
            fixture.addAttachment(attachmentId, 1, 1);
        AttachmentUploadTaskDao *uploads = fixture.cache->attachmentUploadTaskDao();
        AttachmentDownloadTaskDao *downloads = fixture.cache->attachmentDownloadTaskDao();
        // Both tables start with the same task 2, written past the cache. The kind that a row does
        // not touch must still list it at the end, which would show a write that went to the wrong
        // cache.
        fixture.sql->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
            AttachmentUploadTask(2, QStringLiteral("b"), AttachmentUploadTaskState::Active));
        fixture.sql->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
            AttachmentDownloadTask(2, QStringLiteral("b"), AttachmentDownloadTaskState::Active));
        // Loading now makes the operations change lists already in memory. Without it the first
        // operation meets a cache that has not read the table, and task 2 must not get lost.
        if (loadFirst) {
            uploads->selectAllAttachmentUploadTasks();
            downloads->selectAllAttachmentDownloadTasks();
        }
        for (const QString &operation : operations) {
            // The template arguments are spelled out because State occurs only in the body of
            // applyTaskOperation and cannot be deduced from the call.
            if (download)
                applyTaskOperation<AttachmentDownloadTaskDao, AttachmentDownloadTask, AttachmentDownloadTaskState>(
                    downloads, operation, &AttachmentDownloadTaskDao::insertOrReplaceAttachmentDownloadTask,
                    &AttachmentDownloadTaskDao::deleteAttachmentDownloadTaskByAttachmentId);
            else
                applyTaskOperation<AttachmentUploadTaskDao, AttachmentUploadTask, AttachmentUploadTaskState>(
                    uploads, operation, &AttachmentUploadTaskDao::insertOrReplaceAttachmentUploadTask,
                    &AttachmentUploadTaskDao::deleteAttachmentUploadTaskByAttachmentId);
        }
        const QStringList untouched{"2:b:1"};
        QCOMPARE(taskTexts(uploads->selectAllAttachmentUploadTasks()), download ? untouched : tasks);
        QCOMPARE(taskTexts(downloads->selectAllAttachmentDownloadTasks()), download ? tasks : untouched);
        // The tables are read directly as well, since a cache that changed its memory but failed
        // to write through would pass the two checks above.
        QCOMPARE(taskTexts(fixture.sql->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks()),
                 download ? untouched : tasks);
        QCOMPARE(taskTexts(fixture.sql->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks()),
                 download ? tasks : untouched);
        // The range goes one past the attachments at both ends, so ids without a task, such as 0
        // and 5, are looked up too. Comparing the text lets null tasks be compared like the
        // others.
        for (qint64 attachmentId = 0; attachmentId <= 5; ++attachmentId) {
            QCOMPARE(uploads->selectAttachmentUploadTaskByAttachmentId(attachmentId).toString(),
                     fixture.sql->attachmentUploadTaskDao()->selectAttachmentUploadTaskByAttachmentId(attachmentId).toString());
            QCOMPARE(downloads->selectAttachmentDownloadTaskByAttachmentId(attachmentId).toString(),
                     fixture.sql->attachmentDownloadTaskDao()
                         ->selectAttachmentDownloadTaskByAttachmentId(attachmentId)
                         .toString());
        }
    }

    // Tasks are answered from memory once loaded; a refused write (no such
    // attachment) changes nothing there.
    void taskReadsComeFromMemory()
    {
        CacheFixture fixture;
        fixture.addUsersAndRooms(1, 1);
        fixture.addAttachment(1, 1, 1);
        fixture.addAttachment(2, 1, 1);
        AttachmentUploadTaskDao *uploads = fixture.cache->attachmentUploadTaskDao();
        // This write is enough to fill the cache: the list read further down lacks task 2, which
        // is put into the table right after it.
        uploads->insertOrReplaceAttachmentUploadTask(
            AttachmentUploadTask(1, QStringLiteral("a"), AttachmentUploadTaskState::Paused));
        fixture.sql->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
            AttachmentUploadTask(2, QStringLiteral("b"), AttachmentUploadTaskState::Active));
        // Attachment 9 does not exist, so the table refuses the row with an error. Were the task
        // put into memory before the table accepted it, it would appear in the list below.
        QVERIFY(CacheFixture::raises([&] {
            uploads->insertOrReplaceAttachmentUploadTask(
                AttachmentUploadTask(9, QStringLiteral("x"), AttachmentUploadTaskState::Active));
        }));
        QCOMPARE(taskTexts(uploads->selectAllAttachmentUploadTasks()), QStringList{"1:a:2"});
        // The look-up by id also answers from memory and does not fall back to the table for an id
        // it does not hold.
        QVERIFY(uploads->selectAttachmentUploadTaskByAttachmentId(2).isNull());
        QVERIFY(fixture.cache->toString().contains(
            QStringLiteral("AttachmentUploadTaskCache[1], AttachmentDownloadTaskCache[0]")));
        // The uploads pointer stays usable after clearCache. Only the content is dropped, and the
        // next read brings in task 2 from the table.
        fixture.cache->clearCache();
        QCOMPARE(taskTexts(uploads->selectAllAttachmentUploadTasks()), (QStringList{"1:a:2", "2:b:1"}));
    }

    // A type is read from the table once, a missing one included, until the
    // next property write, which forgets every type.
    void serverPropertiesAreRememberedUntilAWrite()
    {
        CacheFixture fixture;
        ServerPropertyDao *properties = fixture.cache->serverPropertyDao();
        ServerPropertyDao *table = fixture.sql->serverPropertyDao();
        const ServerProperty first = ServerProperty::fromServerId(QByteArray("first"));
        const ServerProperty second = ServerProperty::fromServerId(QByteArray("second"));
        // The table has no such row yet, and this null answer is itself kept, as the next two
        // reads show.
        QVERIFY(properties->selectServerPropertyByType(ServerPropertyType::ServerId).isNull());
        table->insertOrReplaceServerProperty(first);
        QVERIFY(properties->selectServerPropertyByType(ServerPropertyType::ServerId).isNull());
        // The one entry is the remembered absence. Taking the last piece of the debug text leaves
        // a second bracket at its end, the one that closes StorageCacheImpl.
        QCOMPARE(fixture.cache->toString().section(", ", -1), QStringLiteral("ServerPropertyCache[m_hash.size()=1]]"));

        // A property of a different type is written on purpose: the server id is not touched, yet
        // its remembered absence has to go, so the read after it finds the first value.
        const ServerProperty tokens = ServerProperty::fromWebApiAccessTokens(WebApiAccessTokens());
        properties->insertOrReplaceServerProperty(tokens);
        QCOMPARE(fixture.cache->toString().section(", ", -1), QStringLiteral("ServerPropertyCache[m_hash.size()=0]]"));
        QCOMPARE(properties->selectServerPropertyByType(ServerPropertyType::ServerId), first);
        QCOMPARE(properties->selectServerPropertyByType(ServerPropertyType::WebApiAccessTokens), tokens);
        // The second value goes past the cache, which still answers with the first until
        // clearCache is called.
        table->insertOrReplaceServerProperty(second);
        QCOMPARE(properties->selectServerPropertyByType(ServerPropertyType::ServerId), first);
        fixture.cache->clearCache();
        QCOMPARE(properties->selectServerPropertyByType(ServerPropertyType::ServerId), second);
    }

    // Local data items are never kept, so the snapshot row's guards work as
    // the table sets them up.
    void localDataItemsGoToTheTable()
    {
        CacheFixture fixture;
        LocalDataItemDao *items = fixture.cache->localDataItemDao();
        const qint64 id = items->nextLocalDataItemId();
        items->insertOrReplaceLocalDataItem(LocalDataItem(id, LocalDataItemDataType::StorageCache, QByteArray("s")));
        // This row is written past the cache and must be visible through it at once, as nothing is
        // remembered.
        fixture.sql->localDataItemDao()->insertOrReplaceLocalDataItem(
            LocalDataItem(id + 1, LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray()));
        QCOMPARE(items->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1).size(), 1);
        QCOMPARE(items->selectLocalDataItemByLocalDataItemId(id + 1).localDataItemId(), id + 1);
        // A write to the user table removes the snapshot row inside the database. A cache that
        // kept local data items would not learn of that and would still return the row.
        fixture.cache->userDao()->insertOrReplaceUser(CacheFixture::user(1, QStringLiteral("ann")));
        QVERIFY(items->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1).isEmpty());
        items->deleteLocalDataItemByLocalDataItemId(id + 1);
        // No snapshot row is left at this point, so this also covers a delete by type that finds
        // nothing.
        items->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
        QVERIFY(fixture.sql->localDataItemDao()->selectLocalDataItemByLocalDataItemId(id + 1).isNull());
        QVERIFY(fixture.cache->toString().contains(QStringLiteral(", LocalDataItemCache[Empty], ")));
    }
};

QTEST_GUILESS_MAIN(TaskAndPropertyCachesTest)
#include "TaskAndPropertyCachesTest.moc"
