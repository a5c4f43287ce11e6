/*
 * Runs one table of write cases against both the upload and the download task engine, then covers
 * what just the download engine does: purging dangling tasks, by call and by timer. Each test
 * builds its own fixture and puts the starting tasks in through the storage DAOs, so engine checks
 * play no part in the setup. Where events matter, an EventLog is attached after the scene is built
 * and before the engine is called. The outcome is then compared as text: captured log lines,
 * announced events and the tasks left in storage.
 */
#include "AttachmentDownloadTaskEngine.h"
#include "AttachmentUploadTaskEngine.h"
#include "EngineFixture.h"
#include "LogCapture.h"

#include <QFile>
#include <QTest>
#include <QTimer>

namespace {

using F = EngineFixture;

// The upload and the download engine behave alike; a row names the kind
// and uses these operations, with state 1 Active and 2 Paused.
struct TaskEngineProbe
{
    // Borrowed from the fixture, which must outlive the probe; nothing here deletes it.
    Engine *engine;
    // Picks the branch in the operations below: true for the download engine, false for the upload
    // engine.
    bool download;

    // Goes through the engine, so its checks for an existing task and a missing attachment apply,
    // unlike the direct inserts in addTaskScene.
    void create(qint64 attachmentId, int state) const
    {
        if (download)
            engine->attachmentDownloadTaskEngine()->createAttachmentDownloadTask(downloadTask(attachmentId, state));
        else
            engine->attachmentUploadTaskEngine()->createAttachmentUploadTask(uploadTask(attachmentId, state));
    }
    // The path is rebuilt from the id, so for an attachment of the scene the new task differs from
    // the stored one in its state at most.
    void update(qint64 attachmentId, int state) const
    {
        if (download)
            engine->attachmentDownloadTaskEngine()->updateAttachmentDownloadTask(downloadTask(attachmentId, state));
        else
            engine->attachmentUploadTaskEngine()->updateAttachmentUploadTask(uploadTask(attachmentId, state));
    }
    void remove(qint64 attachmentId) const
    {
        if (download)
            engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTaskByAttachmentId(attachmentId);
        else
            engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTaskByAttachmentId(attachmentId);
    }
    void removeAll(const FlatSet<qint64> &attachmentIds) const
    {
        if (download)
            engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTasksByAttachmentIds(attachmentIds);
        else
            engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTasksByAttachmentIds(attachmentIds);
    }
    // Gives "31:Active" for a stored task and "null" for none. There is no kind prefix here,
    // unlike the "up:" and "down:" lines of transferTasks.
    QString find(qint64 attachmentId) const
    {
        if (download) {
            const auto task = engine->attachmentDownloadTaskEngine()->findAttachmentDownloadTaskByAttachmentId(attachmentId);
            return task.isNull() ? QStringLiteral("null") : QString::number(task.attachmentId()) + ':' + task.state().name();
        }
        const auto task = engine->attachmentUploadTaskEngine()->findAttachmentUploadTaskByAttachmentId(attachmentId);
        return task.isNull() ? QStringLiteral("null") : QString::number(task.attachmentId()) + ':' + task.state().name();
    }

    // The path follows from the id: attachment 31 gets "/up/31". It is just text to store, as no
    // file is created there.
    static AttachmentUploadTask uploadTask(qint64 attachmentId, int state)
    {
        return AttachmentUploadTask(attachmentId, QStringLiteral("/up/%1").arg(attachmentId),
                                    AttachmentUploadTaskState::fromInt(state));
    }
    static AttachmentDownloadTask downloadTask(qint64 attachmentId, int state)
    {
        return AttachmentDownloadTask(attachmentId, QStringLiteral("/down/%1").arg(attachmentId),
                                      AttachmentDownloadTaskState::fromInt(state));
    }
};

using TaskWrite = std::function<void(const TaskEngineProbe &)>;

// Users 1; room 10 with message 40; attachments 30, 31, 32 on it; attachment
// 30 and 31 have a task of each kind (Active).
void addTaskScene(EngineFixture &fixture)
{
    // Parents come before children: the message names user 1 and room 10, and the attachments name
    // message 40 and room 10.
    fixture.addUser(1, QStringLiteral("one"));
    fixture.addRoom(10);
    fixture.addTextMessage(40, 1, 10);
    // Attachment 32 is left without a task on purpose: creating one for it must succeed, while
    // updating or deleting its task must fail. Id 33 is left out altogether for the missing
    // attachment case.
    for (qint64 attachmentId : {30, 31, 32})
        fixture.addAttachment(attachmentId, 40, 10);
    for (qint64 attachmentId : {30, 31}) {
        // Written straight to storage, so the write tests start from known rows whatever the
        // engine's own create does.
        fixture.storage->attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
            TaskEngineProbe::uploadTask(attachmentId, 1));
        fixture.storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
            TaskEngineProbe::downloadTask(attachmentId, 1));
    }
}

} // namespace

// Lets QTest carry the std::function as a column value. The macro specialises a Qt template, so it
// has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(TaskWrite)

class AttachmentTransferTaskEnginesTest : public QObject
{
    Q_OBJECT

private slots:
    // One task per attachment of each kind; the attachment must exist. The
    // expected texts say "K" where the kind ("up"/"Upload", "down"/"Download")
    // goes.
    void writes_data()
    {
        // Names and types here must match the QFETCH calls in writes(), and each row must stream
        // its values in this same order.
        QTest::addColumn<bool>("download");
        QTest::addColumn<TaskWrite>("write");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("tasksAfter");

        // Each pass adds the full set of rows for one kind; the kind in the row name keeps them
        // apart, as in "upload: create" and "download: create".
        for (const bool download : {false, true}) {
            const char *kind = download ? "download" : "upload";
            const QStringList none;
            // The tasks expected after a write that is refused or changes nothing: exactly what
            // addTaskScene stored.
            const QStringList scene{"k:30:Active", "k:31:Active"};
            // The event text carries the new task and then its attachment: 32 of message 40 in
            // room 10, in state Initial.
            QTest::addRow("%s: create", kind)
                << download << TaskWrite([](const auto &p) { p.create(32, 2); })
                << QStringList{"k created 32:Paused for 32:40:10:Initial"} << none
                << QStringList{"k:30:Active", "k:31:Active", "k:32:Paused"};
            // The refused task is Paused and the stored one Active, so an overwrite would show up
            // in the tasks afterwards.
            QTest::addRow("%s: create a second task", kind)
                << download << TaskWrite([](const auto &p) { p.create(30, 2); }) << none
                << QStringList{"critical AttachmentKTask is already created for this attachment: @"}
                << scene;
            QTest::addRow("%s: create for a missing attachment", kind)
                << download << TaskWrite([](const auto &p) { p.create(33, 1); }) << none
                << QStringList{"critical Attachment not found by attachmentId=33."} << scene;
            // The event reports the state before the write too, hence "from Active" after a change
            // to Paused.
            QTest::addRow("%s: update", kind)
                << download << TaskWrite([](const auto &p) { p.update(31, 2); })
                << QStringList{"k updated 31:Paused from Active"} << none
                << QStringList{"k:30:Active", "k:31:Paused"};
            QTest::addRow("%s: update without a change is announced", kind)
                << download << TaskWrite([](const auto &p) { p.update(31, 1); })
                << QStringList{"k updated 31:Active from Active"} << none << scene;
            QTest::addRow("%s: update of a missing task", kind)
                << download << TaskWrite([](const auto &p) { p.update(32, 1); }) << none
                << QStringList{"critical AttachmentKTask not found by attachmentId= 32"} << scene;
            QTest::addRow("%s: delete", kind) << download << TaskWrite([](const auto &p) { p.remove(30); })
                                              << QStringList{"k deleted 30"} << none << QStringList{"k:31:Active"};
            QTest::addRow("%s: delete a missing task", kind)
                << download << TaskWrite([](const auto &p) { p.remove(32); }) << none
                << QStringList{"critical AttachmentKTask not found by attachmentId= 32"} << scene;
            // Id 32 has an attachment but no task and 99 has neither. Both pass silently here,
            // whereas the single delete logs a critical line for 32. The events are expected as
            // 30, 31 although the ids are given as 31, 30.
            QTest::addRow("%s: delete by ids, those without a task ignored", kind)
                << download << TaskWrite([](const auto &p) { p.removeAll({32, 31, 30, 99}); })
                << QStringList{"k deleted 30", "k deleted 31"} << none << none;
            QTest::addRow("%s: delete by no ids", kind)
                << download << TaskWrite([](const auto &p) { p.removeAll({}); }) << none << none << scene;
        }
    }

    void writes()
    {
        QFETCH(bool, download);
        QFETCH(TaskWrite, write);
        QFETCH(QStringList, events);
        QFETCH(QStringList, log);
        QFETCH(QStringList, tasksAfter);

        // Two spellings are needed: events and task lines use "up" or "down", while log messages
        // contain the class name, such as AttachmentUploadTask.
        const QString shortKind = download ? QStringLiteral("down") : QStringLiteral("up");
        const QString longKind = download ? QStringLiteral("Download") : QStringLiteral("Upload");
        // Takes the list by value, so the fetched row stays as it is. For uploads "k:30:Active"
        // becomes "up:30:Active" and "k deleted 30" becomes "up deleted 30".
        auto expand = [&](QStringList lines) {
            for (QString &line : lines) {
                line.replace(QStringLiteral("AttachmentKTask"), QStringLiteral("Attachment") + longKind + "Task");
                // "@" stands for attachment 30's own debug text.
                line.replace(QLatin1Char('@'), F::attachment(30, 40, 10).toString());
                // A lone "k" is replaced just at the start of a line and before a space or colon,
                // so a "k" inside other words is left as it stands.
                if (line.startsWith(QLatin1String("k ")) || line.startsWith(QLatin1String("k:")))
                    line.replace(0, 1, shortKind);
            }
            return lines;
        };

        EngineFixture fixture;
        addTaskScene(fixture);
        EventLog eventLog(fixture.engine.get(), describeEvent);
        {
            // Created after the scene and kept to this block, so the lines compared are those of
            // the write itself.
            LogCapture capture;
            write(TaskEngineProbe{fixture.engine.get(), download});
            QCOMPARE(capture.lines(), expand(log));
        }
        QCOMPARE(eventLog.events(), expand(events));
        QStringList tasks;
        // transferTasks lists both kinds. Filtering by prefix leaves the kind under test, and the
        // two remaining lines must be the other kind's tasks for 30 and 31.
        for (const QString &task : fixture.transferTasks()) {
            if (task.startsWith(shortKind + ':'))
                tasks.append(task);
        }
        QCOMPARE(tasks, expand(tasksAfter));
        // The other kind is never touched.
        QCOMPARE(fixture.transferTasks().size() - tasks.size(), 2);
    }

    void reads()
    {
        EngineFixture fixture;
        addTaskScene(fixture);
        for (const bool download : {false, true}) {
            const TaskEngineProbe probe{fixture.engine.get(), download};
            QCOMPARE(probe.find(31), QStringLiteral("31:Active"));
            QCOMPARE(probe.find(32), QStringLiteral("null"));
        }
        // The scene has three attachments but two tasks of each kind, so an attachment without a
        // task must not be counted.
        QCOMPARE(fixture.engine->attachmentUploadTaskEngine()->allAttachmentUploadTasks().size(), 2);
        QCOMPARE(fixture.engine->attachmentDownloadTaskEngine()->allAttachmentDownloadTasks().size(), 2);
    }

    // Only completed downloads whose file went away or changed size are
    // dangling; active and paused ones stay whatever their file.
    void deleteDanglingDownloadTasks_data()
    {
        // States are passed as numbers to fromInt; 3 is Completed, next to 1 Active and 2 Paused.
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("fileSize"); // -1: no file
        QTest::addColumn<bool>("deleted");
        // The attachment is added with size 10. A file of 10 bytes keeps its task, while 4 and 11
        // bytes are both a mismatch, so a check for shorter files alone would fail the table.
        QTest::newRow("completed, file of the attachment's size") << 3 << 10 << false;
        QTest::newRow("completed, file truncated") << 3 << 4 << true;
        QTest::newRow("completed, file grown") << 3 << 11 << true;
        QTest::newRow("completed, file gone") << 3 << -1 << true;
        QTest::newRow("active, file gone") << 1 << -1 << false;
        QTest::newRow("paused, file truncated") << 2 << 4 << false;
    }

    void deleteDanglingDownloadTasks()
    {
        QFETCH(int, state);
        QFETCH(int, fileSize);
        QFETCH(bool, deleted);

        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("one"));
        fixture.addRoom(10);
        fixture.addTextMessage(40, 1, 10);
        fixture.addAttachment(30, 40, 10, 10);
        const QString path = fixture.folder.filePath(QStringLiteral("30.bin"));
        if (fileSize >= 0) {
            // The file object lives just inside this block. Its destructor flushes and closes it,
            // so the full size is on disk before the purge looks at it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(fileSize, 'x'));
        }
        // Stores a real path in the fixture's folder instead of the made-up "/down/30", because
        // the purge depends on the file itself.
        fixture.storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
            AttachmentDownloadTask(30, path, AttachmentDownloadTaskState::fromInt(state)));
        EventLog eventLog(fixture.engine.get(), describeEvent);

        LogCapture capture;
        fixture.engine->attachmentDownloadTaskEngine()->deleteDanglingAttachmentDownloadTasks();
        // A missing or resized file is an expected condition, so the purge must log nothing even
        // when it deletes the task.
        QCOMPARE(capture.lines(), QStringList());
        QCOMPARE(eventLog.events(), deleted ? QStringList{"down deleted 30"} : QStringList());
        QCOMPARE(fixture.transferTasks().isEmpty(), deleted);
    }

    // The purge runs every hour on its own, the first time an hour after start.
    void danglingDownloadTasksArePurgedHourly()
    {
        EngineFixture fixture;
        fixture.addUser(1, QStringLiteral("one"));
        fixture.addRoom(10);
        fixture.addTextMessage(40, 1, 10);
        fixture.addAttachment(30, 40, 10, 10);
        // missing.bin is never written, which makes this completed task dangling from the start.
        fixture.storage->attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(AttachmentDownloadTask(
            30, fixture.folder.filePath(QStringLiteral("missing.bin")), AttachmentDownloadTaskState::Completed));

        // Finds the timer through the QObject tree, so it must stay a descendant of the engine
        // object. findChild returns null when there is none, hence the check before use.
        auto *timer = fixture.engine->attachmentDownloadTaskEngine()->findChild<QTimer *>();
        QVERIFY(timer);
        // One hour in milliseconds: 60 * 60 * 1000.
        QCOMPARE(timer->interval(), 3600000);
        QVERIFY(timer->isActive());
        QVERIFY(!timer->isSingleShot());
        // Fires the timeout at once instead of waiting an hour. The signal is private to QTimer
        // and cannot be emitted by a plain call from here, so it is invoked by name.
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
        QCOMPARE(fixture.transferTasks(), QStringList());
    }
};

QTEST_GUILESS_MAIN(AttachmentTransferTaskEnginesTest)
#include "AttachmentTransferTaskEnginesTest.moc"
